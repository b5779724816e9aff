// End to end: which message a run prints, on which stream, with which exit
// status, and what it leaves on disk when it fails before writing.
#include <gtest/gtest.h>

#include <fstream>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

TEST(MessageTest, FileThatCannotBeOpenedGivesOpenError) {
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {
        {"empty name", ""},
        {"a directory", "folder"},
        {"a missing directory", "missing/x.wav"},
        {"a name longer than the file system allows", std::string(300, 'n') + ".wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder folder;
        std::filesystem::create_directory(folder / "folder");
        ExpectFailure(RunTesmcon({"-s", "1", c.name}, folder.path()), "open error!\a");
        EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    }
}

TEST(MessageTest, SizesPastThirtyTwoBitsAreRefusedBeforeTheFileIsTouched) {
    const std::vector<std::string> refused[] = {
        {"-s", "22370", "-h", "48000", "-t", "4"},  // 4,295,040,044 bytes
        {"-s", "536871"},                           // 4,294,968,044 bytes at 8000 Hz
        {"-s", "1", "-h", "1073741824", "-t", "4"}, // 2^32 bytes in one second
        {"-s", "-2147483648"},                      // a length of 2,147,483,648 s
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments[1]);
        const ScratchFolder folder;
        ExpectFailure(RunTesmcon(arguments, folder.path()), "size error!\a");
        EXPECT_FALSE(std::filesystem::exists(folder / "TESMWAV.WAV"));

        std::ofstream(folder / "kept.wav") << "earlier contents";
        auto named = arguments;
        named.push_back("kept.wav");
        ExpectFailure(RunTesmcon(named, folder.path()), "size error!\a");
        EXPECT_EQ(ReadBytes(folder / "kept.wav"), "earlier contents");
    }
}

}  // namespace
}  // namespace tesm::test
