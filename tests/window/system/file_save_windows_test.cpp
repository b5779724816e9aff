// The window's save on Windows (run under wine): what it keeps of a
// replaced file, what it refuses, long names, and the pieces it writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "error_text.h"
#include "file_save.h"
#include "save_case_bytes.h"
#include "scratch_folder.h"
#include "unicode_windows.h"
#include "wave_file_model.h"

namespace tesm {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::AsText;
using test::kOldContent;
using test::NumberedBytes;


std::string Save(const fs::path& target, const std::vector<std::uint8_t>& bytes, int* between = nullptr,
                 const BetweenPieces& also = [] {}) {
    int count = 0;
    const SystemResult saved = SaveFile(ToUtf8(target.wstring()), bytes, [&] {
        ++count;
        also();
    });
    if (between != nullptr) {
        *between = count;
    }
    return saved.Succeeded() ? "saved" : saved.Text();
}

std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> names = test::Entries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

void Write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

class FileSaveTest : public testing::Test {
protected:
    test::ScratchFolder folder;
    const std::vector<std::uint8_t> bytes = NumberedBytes(1000);
};

TEST_F(FileSaveTest, NewAndReplacedFilesLeaveNoTemporaryFile) {
    const fs::path target = folder / "made.wav";
    EXPECT_EQ(Save(target, bytes), "saved");
    EXPECT_EQ(ReadBytes(target), AsText(bytes));
    Write(target, kOldContent);
    EXPECT_EQ(Save(target, bytes), "saved");
    EXPECT_EQ(ReadBytes(target), AsText(bytes));
    EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"made.wav"});
}

// ReplaceFileW carries the replaced file's attributes over to the new one.
TEST_F(FileSaveTest, ReplacedFileKeepsItsAttributes) {
    const fs::path target = folder / "kept.wav";
    Write(target, kOldContent);
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = GetFileAttributesW(target.c_str());
    ASSERT_NE(before & FILE_ATTRIBUTE_HIDDEN, 0u) << "the filesystem keeps no attributes";
    EXPECT_EQ(Save(target, bytes), "saved");
    EXPECT_EQ(ReadBytes(target), AsText(bytes));
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"kept.wav"});
}

// Refused with the system's reason, the file and its folder as they were.
TEST_F(FileSaveTest, FileThatCannotBeWrittenIsRefusedUntouched) {
    const fs::path target = folder / "kept.wav";
    Write(target, kOldContent);
    struct Case {
        const char* name;
        DWORD error;
    };
    for (const Case& c : {Case{"read-only file", ERROR_ACCESS_DENIED},
                          Case{"file held open by another program", ERROR_SHARING_VIOLATION}}) {
        SCOPED_TRACE(c.name);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.error == ERROR_ACCESS_DENIED) {
            ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(Save(target, bytes), ErrorText(c.error));
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
        EXPECT_EQ(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY,
                  c.error == ERROR_ACCESS_DENIED ? DWORD{FILE_ATTRIBUTE_READONLY} : 0u);
        ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL));
        EXPECT_EQ(ReadBytes(target), kOldContent);
        EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"kept.wav"});
    }
}

// No call limited to MAX_PATH: a folder longer than the 246 characters of
// GetTempFileNameW, and a whole name past MAX_PATH.
TEST_F(FileSaveTest, LongNamesSave) {
    fs::path deep = folder.path();
    while (deep.wstring().size() < 300) {
        deep /= std::wstring(60, L'f');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep.wstring()).c_str(), nullptr)) << GetLastError();
    }
    const fs::path target = deep / "long.wav";
    EXPECT_EQ(Save(target, bytes), "saved");
    HANDLE made = CreateFileW((L"\\\\?\\" + target.wstring()).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(made, nullptr), bytes.size());
    CloseHandle(made);
    std::error_code ignored;
    fs::remove_all(fs::path(L"\\\\?\\" + folder.path().wstring()) / std::wstring(60, L'f'), ignored);
}

// Saved through a symbolic link: the file it names gets the bytes, the
// link stays a link.
TEST_F(FileSaveTest, SavesThroughASymbolicLink) {
    const fs::path real = folder / "real.wav";
    const fs::path link = folder / "link.wav";
    Write(real, kOldContent);
    // wine 8 answers success and makes no link.
    if (!CreateSymbolicLinkW(link.c_str(), L"real.wav", 0) || !fs::is_symlink(link)) {
        GTEST_SKIP() << "the system made no symbolic link (it needs a privilege on Windows)";
    }
    EXPECT_EQ(Save(link, bytes), "saved");
    EXPECT_EQ(ReadBytes(real), AsText(bytes));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(SortedEntries(folder.path()), (std::vector<fs::path>{"link.wav", "real.wav"}));
}

TEST_F(FileSaveTest, FolderOfTheNameIsRefusedAndLeavesNothing) {
    ASSERT_TRUE(fs::create_directory(folder / "folder.wav"));
    EXPECT_NE(Save(folder / "folder.wav", bytes), "saved");
    EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"folder.wav"});
}

TEST_F(FileSaveTest, WritesInPiecesWithARepaintBetweenTwo) {
    const std::vector<std::uint8_t> large = NumberedBytes(2 * kSavePieceBytes + kSavePieceBytes / 2);
    const fs::path target = folder / "large.wav";
    int between = -1;
    EXPECT_EQ(Save(target, large, &between), "saved");
    EXPECT_EQ(between, 2);
    EXPECT_EQ(ReadBytes(target), AsText(large));
}

// A 16-bit file (silence is zero bytes) of three pieces: its zero bytes are
// had by moving the file's end, which NTFS allocates and reads as zeros
// without their being written. Under wine the move is a truncation on the
// Linux side, which leaves a sparse file there: only the bytes read back
// can be held here; that the clusters are allocated shows only on NTFS.
TEST_F(FileSaveTest, SixteenBitFileSavesExactly) {
    const std::string file = test::ExpectedFile(2, 16, 44100, 120);
    const fs::path target = folder / "silence.wav";
    Write(target, kOldContent);
    int between = -1;
    EXPECT_EQ(Save(target, std::vector<std::uint8_t>(file.begin(), file.end()), &between), "saved");
    EXPECT_EQ(between, 2);
    EXPECT_TRUE(ReadBytes(target) == file) << "the saved bytes differ";
    EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"silence.wav"});
}

// Ended from outside in the middle of a save (as the task manager ends a
// program): the old file stays whole and no temporary file is left. The
// save runs in the helper program save_until_ended, which waits to be
// ended after its first piece.
TEST_F(FileSaveTest, EndedDuringTheSaveLeavesNoTemporaryFile) {
    constexpr wchar_t kMiddleEvent[] = L"tesm-save-in-the-middle";
    const fs::path target = folder / "old.wav";
    Write(target, kOldContent);
    HANDLE middle = CreateEventW(nullptr, TRUE, FALSE, kMiddleEvent);
    ASSERT_NE(middle, nullptr);
    std::wstring command = L"\"" + test::BuiltProgramPath(SAVE_UNTIL_ENDED_PATH) + L"\" \"" +
                           target.wstring() + L"\" " + kMiddleEvent;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
    const bool reached = WaitForSingleObject(middle, 30000) == WAIT_OBJECT_0;
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 30000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(middle);
    ASSERT_TRUE(reached) << "the helper never reached the middle of its save";
    EXPECT_EQ(ReadBytes(target), kOldContent);
    EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"old.wav"});
}

}  // namespace
}  // namespace tesm
