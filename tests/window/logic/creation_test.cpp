// The creation job: its ends, its re-entry through the event pump, and the
// bytes it saves.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fake_form_view.h"
#include "form_description.h"
#include "form_logic.h"
#include "wave_file_model.h"

namespace tesm {
namespace {

using Log = std::vector<std::string>;

// Lets an expected log be put together from the pieces below; the left log is taken by value and
// extended.
Log operator+(Log first, const Log& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A creation pumps the events once for each second it makes, so 3 seconds log three entries.
Log Pumps(int count) {
    return Log(static_cast<std::size_t>(count), "pump");
}

// Logs are compared whole, so these pieces fix the order of the view's calls and not just their
// presence. A press that goes ahead asks for the name first, and only then shows the busy cursor
// and the stop caption.
const Log kStart = {"dialog out.wav", "cursor busy", "caption 中　止"};
// The caption and cursor go back only after the end message, so the window still looks busy while
// that box is open.
const Log kFinished = {"save out.wav", "message 0 作成終了しました。", "caption 作　成",
                       "cursor normal"};
// Unlike a finished run, a stopped one restores the caption before its message, and it saves
// nothing.
const Log kStopped = {"caption 作　成", "message 1 作成は中止されました。", "cursor normal"};
const std::string kInvalid = "message 1 不正な値です｡";
const std::string kOverwrite = "ask 確認 このファイルはすでに存在します。\n上書きしますか？";

// The file of that format and length, as the file format defines it.
std::vector<std::uint8_t> FileOf(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                                 std::uint32_t seconds) {
    const std::string file = test::ExpectedFile(channels, bits, rate, seconds);
    return {file.begin(), file.end()};
}

// The format the window starts with: 8000 Hz, 8-bit mono.
std::vector<std::uint8_t> DefaultFormatFileOf(std::uint32_t seconds) {
    return FileOf(1, 8, 8000, seconds);
}

// Drives the logic through a fake view that logs each call and runs hooks inside its pump and
// boxes, so that a test can press, close or type in the middle of a running press.
class CreationTest : public testing::Test {
protected:
    void SetUp() override {
        // The view is built before the logic and so gets its pointer here. The log is emptied
        // afterwards so that the entries of FormCreate do not count in the tests.
        view.logic = &logic;
        logic.FormCreate();
        view.log.clear();
    }

    // The press comes from inside the pump, so MakeButtonClick is entered again while the outer
    // call is still running. The first such press stops the creation; one more in the same pump
    // starts an inner one.
    void PressAtPump(int pump) {
        view.atPump.emplace(pump, [this] { logic.MakeButtonClick(); });
    }

    // The state each press must leave behind, whichever way it ended: a flag, caption or cursor
    // left over would make the next press act as a stop or look busy.
    void ExpectIdle() {
        EXPECT_EQ(logic.Idle, 1);
        EXPECT_EQ(view.caption, "作　成");
        EXPECT_FALSE(view.busy);
    }

    // After any end, a press starts and finishes a new creation.
    void ExpectNextPressCreates() {
        // A new view drops the files, hooks and failures of the case before. It is assigned into
        // the same object, so the reference the logic holds stays good, but the pointer back has
        // to be set again.
        view = FakeFormView{};
        view.logic = &logic;
        view.secEdit = "1";
        failAllocation = 0;
        logic.MakeButtonClick();
        EXPECT_EQ(view.log, kStart + Pumps(1) + kFinished);
        ExpectIdle();
    }

    // One request for memory: its size, and how many pumps had run by then, which tells whether it
    // came before the first pass.
    struct Allocation {
        std::size_t size;
        int pumpsBefore;
    };
    std::vector<Allocation> allocations;
    // Counted by the length of `allocations`, so a test that wants to count afresh must clear that
    // list too.
    int failAllocation = 0;  // the allocation that fails, counting from 1; 0 for none
    FakeFormView view;
    // Declared last because its initializer uses the view, and its allocator the two members
    // above; members are built in the order of declaration.
    FormLogic logic{view,
                    {.allocate =
                         [this](std::size_t size) {
                             allocations.push_back({size, view.pumps});
                             if (static_cast<int>(allocations.size()) == failAllocation) {
                                 // A null pointer is how the allocator reports that memory is
                                 // lacking; the request has been recorded all the same.
                                 return std::unique_ptr<std::uint8_t[]>();
                             }
                             return AllocateBytes(size);
                         }},
                    view.Files()};
};

// One way for a press to end. The defaults describe a 3-second creation with nothing in its way,
// so a case names only what differs.
struct EndCase {
    const char* name;
    const char* seconds = "3";
    bool dialogAccepts = true;
    bool fileExists = false;
    bool answerYes = true;
    int stopAtPump = 0;      // 0 for none
    int failAllocation = 0;  // 0 for none
    std::optional<std::string> saveFailure = std::nullopt;  // the save succeeds
    Log expected;
    // With 0 the case expects either no file at all or, if one existed, its old content untouched.
    std::uint32_t savedSeconds = 0;  // 0 when no file is written
};

const std::vector<std::uint8_t> kOldContent = {'o', 'l', 'd'};

TEST_F(CreationTest, EndsAsItsSituationSays) {
    const Log overwriteAgreed = {"dialog out.wav", kOverwrite, "cursor busy", "caption 中　止"};
    // Allocation 1 is the stream and 2 the block, and the two failures differ in whether the
    // message or the caption comes first. An empty or zero field ends the press without a single
    // call. An invalid one brings a message and then a creation of 60 seconds. 536871 is the first
    // length too long at 8000 bytes a second: 4294968000 bytes, against the 4294967296 that 32
    // bits can count; 536870 seconds would still fit.
    const EndCase cases[] = {
        {.name = "finished", .expected = kStart + Pumps(3) + kFinished, .savedSeconds = 3},
        {.name = "stopped in the first pass", .stopAtPump = 1,
         .expected = kStart + Pumps(1) + kStopped},
        {.name = "stopped in the last pass", .stopAtPump = 3,
         .expected = kStart + Pumps(3) + kStopped},
        {.name = "empty field", .seconds = "", .expected = {}},
        {.name = "zero field", .seconds = "0", .expected = {}},
        {.name = "dialog cancelled", .dialogAccepts = false, .expected = {"dialog out.wav"}},
        {.name = "overwrite refused", .fileExists = true, .answerYes = false,
         .expected = {"dialog out.wav", kOverwrite}},
        {.name = "overwrite agreed", .fileExists = true,
         .expected = overwriteAgreed + Pumps(3) + kFinished, .savedSeconds = 3},
        {.name = "overwrite agreed, then stopped", .fileExists = true, .stopAtPump = 2,
         .expected = overwriteAgreed + Pumps(2) + kStopped},
        {.name = "stream cannot be had", .failAllocation = 1,
         .expected = kStart + Log{"message 0 メモリが足りません。", "caption 作　成", "cursor normal"}},
        {.name = "block cannot be had", .failAllocation = 2,
         .expected = kStart + Log{"caption 作　成", "message 0 メモリが足りません。", "cursor normal"}},
        {.name = "save fails", .saveFailure = "No space left on device",
         .expected = kStart + Pumps(3) +
                     Log{"save out.wav",
                         "error Cannot save the file \"out.wav\".\nNo space left on device",
                         "caption 作　成", "cursor normal"}},
        {.name = "save over an existing file fails", .fileExists = true,
         .saveFailure = "Permission denied",
         .expected = overwriteAgreed + Pumps(3) +
                     Log{"save out.wav",
                         "error Cannot save the file \"out.wav\".\nPermission denied",
                         "caption 作　成", "cursor normal"}},
        {.name = "not a number", .seconds = "abc",
         .expected = Log{kInvalid} + kStart + Pumps(60) + kFinished, .savedSeconds = 60},
        {.name = "negative", .seconds = "-1",
         .expected = Log{kInvalid} + kStart + Pumps(60) + kFinished, .savedSeconds = 60},
        {.name = "file beyond 4 GiB", .seconds = "536871",
         .expected = Log{kInvalid} + kStart + Pumps(60) + kFinished, .savedSeconds = 60},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        view = FakeFormView{};
        view.logic = &logic;
        view.secEdit = c.seconds;
        view.dialogAccepts = c.dialogAccepts;
        view.answerYes = c.answerYes;
        view.saveFailure = c.saveFailure;
        if (c.fileExists) {
            view.files["out.wav"] = kOldContent;
        }
        if (c.stopAtPump > 0) {
            PressAtPump(c.stopAtPump);
        }
        failAllocation = c.failAllocation;
        // Restarts the count that failAllocation refers to; the creations of earlier cases have
        // added to it.
        allocations.clear();

        logic.MakeButtonClick();

        EXPECT_EQ(view.log, c.expected);
        ExpectIdle();
        // A stopped or failed creation must leave an existing file as it was, so the old bytes are
        // compared and not just the name.
        if (c.savedSeconds > 0) {
            EXPECT_EQ(view.files.at("out.wav"), DefaultFormatFileOf(c.savedSeconds));
        } else if (c.fileExists) {
            EXPECT_EQ(view.files.at("out.wav"), kOldContent);
        } else {
            EXPECT_FALSE(view.files.contains("out.wav"));
        }
        // The same logic object serves all the cases, so each must prove that it left nothing
        // behind.
        ExpectNextPressCreates();
    }
}

// The close rule: idle, the window closes at once; during a press the
// creation runs to its end and the window is closed once the outermost
// press has returned, without the end message (a failed save's error box
// still shows: the file the user asked for is not there).
struct CloseCase {
    const char* name;
    int closeAtPump = 1;  // 0: while the save dialog is open
    bool dialogAccepts = true;
    bool stop = false;
    int failAllocation = 0;  // 0 for none
    std::optional<std::string> saveFailure = std::nullopt;
    // Needs closeAtPump 0: the close request then comes from the inner creation's dialog.
    bool innerPress = false;  // two presses in the first pump: a stop, then an inner creation
    Log expected;
    bool saved = false;
};

const Log kSaved = {"save out.wav"};
// What is left of an ending once its message is dropped: the same two calls close a finished, a
// stopped and a failed creation.
const Log kBack = {"caption 作　成", "cursor normal"};

// The field holds 2 seconds, so a close request in pump 1 is still followed by pump 2 and the
// save. In the last case pump 1 stops the outer creation and starts the inner one, which asks for
// its own name, pumps twice and saves. The outer one then ends as stopped, which gives kBack twice
// but "close" once, after both have returned.
const CloseCase kCloseCases[] = {
    {.name = "finished", .expected = kStart + Pumps(2) + kSaved + kBack + Log{"close"},
     .saved = true},
    {.name = "stopped", .stop = true, .expected = kStart + Pumps(1) + kBack + Log{"close"}},
    {.name = "no_memory_for_the_block", .closeAtPump = 0, .failAllocation = 2,
     .expected = Log{"dialog out.wav", "cursor busy", "caption 中　止", "caption 作　成",
                     "cursor normal", "close"}},
    {.name = "dialog_cancelled", .closeAtPump = 0, .dialogAccepts = false,
     .expected = {"dialog out.wav", "close"}},
    {.name = "save_fails", .saveFailure = "Permission denied",
     .expected = kStart + Pumps(2) + kSaved +
                 Log{"error Cannot save the file \"out.wav\".\nPermission denied"} + kBack +
                 Log{"close"}},
    {.name = "during_an_inner_creation", .closeAtPump = 0, .innerPress = true,
     .expected = kStart + Pumps(1) + kStart + Pumps(2) + kSaved + kBack + kBack + Log{"close"},
     .saved = true},
};

// Found by gtest through the argument's type, so that a failing case is shown by its name rather
// than as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class CloseRuleTest : public CreationTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRuleTest, ClosesTheWindowOnceThePressHasReturned) {
    const CloseCase& c = GetParam();
    view.log.clear();
    view.secEdit = "2";
    view.dialogAccepts = c.dialogAccepts;
    view.saveFailure = c.saveFailure;
    failAllocation = c.failAllocation;
    // Starts as true so that the check below also fails when the close request was never made.
    bool closesNow = true;
    const auto requestClose = [&] { closesNow = logic.WindowCloseRequested(); };
    if (c.closeAtPump > 0) {
        view.atPump.emplace(c.closeAtPump, requestClose);
    } else if (c.innerPress) {
        view.whileDialogOpen = [&] {
            // The dialog opens twice: for the outer creation before any pump, and for the inner
            // one during pump 1. Only the second may ask to close.
            if (view.pumps == 1) {
                requestClose();  // the inner creation's dialog
            }
        };
    } else {
        view.whileDialogOpen = requestClose;
    }
    if (c.stop) {
        PressAtPump(1);
    }
    // The first press stops the outer creation, the second starts the inner one.
    if (c.innerPress) {
        PressAtPump(1);
        PressAtPump(1);
    }
    logic.MakeButtonClick();
    EXPECT_FALSE(closesNow) << "the window stays while the press runs";
    EXPECT_EQ(view.log, c.expected);
    ExpectIdle();
    EXPECT_EQ(view.files.contains("out.wav"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseRuleTest, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             // Test names take only letters, digits and underscores, which is why
                             // these cases are not named with spaces as the ones above are.
                             return std::string(info.param.name);
                         });

TEST_F(CreationTest, CloseRequestWhileIdleClosesTheWindowAtOnce) {
    // True tells the caller to close the window, so the logic must not also ask the view to do it.
    EXPECT_TRUE(logic.WindowCloseRequested());
    EXPECT_TRUE(view.log.empty()) << "the front end closes it itself";
}

// A long save lets the window repaint between its pieces.
TEST_F(CreationTest, SaveRepaintsTheWindowBetweenItsPieces) {
    view.secEdit = "1";
    // Three pieces have two gaps between them, hence two repaints. They are logged as "repaint"
    // and not "pump": the save runs no events in which a press could arrive.
    view.savePieces = 3;
    logic.MakeButtonClick();
    const Log expected = kStart + Pumps(1) +
                         Log{"save out.wav", "repaint", "repaint", "message 0 作成終了しました。",
                             "caption 作　成", "cursor normal"};
    EXPECT_EQ(view.log, expected);
}

// With both blocks taken before the first pump, a lack of memory shows at the start and not after
// a long wait. For 3 seconds the stream takes 3 * 8000 + 44 = 24044 bytes.
TEST_F(CreationTest, ReservesTheWholeFileBeforeTheFirstPass) {
    view.secEdit = "3";
    logic.MakeButtonClick();
    ASSERT_EQ(allocations.size(), 2u);
    EXPECT_EQ(allocations[0].size, 3 * 8000u + 44);  // the stream: the whole file
    EXPECT_EQ(allocations[1].size, 8000u);           // the block: one second
    EXPECT_EQ(allocations[0].pumpsBefore, 0);
    EXPECT_EQ(allocations[1].pumpsBefore, 0);
}

// The inner creation runs from its dialog to its end message inside the outer one's first pump.
// Only when it has returned does the outer one see that it was stopped, so its stop message comes
// last and just one save is made.
TEST_F(CreationTest, SecondPressInTheSamePumpRunsAnInnerCreationFirst) {
    view.secEdit = "2";
    PressAtPump(1);
    PressAtPump(1);
    logic.MakeButtonClick();
    const Log inner = kStart + Pumps(2) + kFinished;
    EXPECT_EQ(view.log, kStart + Pumps(1) + inner + kStopped);
    EXPECT_EQ(view.saves, 1);
    EXPECT_EQ(view.files.at("out.wav"), DefaultFormatFileOf(2));
    ExpectIdle();
}

TEST_F(CreationTest, ModalBoxesInThePumpHoldTheCreation) {
    view.secEdit = "3";
    // Leaving the field with an invalid value shows the message at once and puts 60 in its place,
    // while the creation waits in its pump.
    view.atPump.emplace(1, [this] {
        view.secEdit = "abc";  // typed, then the focus leaves the field
        logic.SecEditExit();
    });
    view.atPump.emplace(2, [this] { logic.FormDblClick(); });
    std::vector<int> pumpsWhileOpen;
    // Records the pump count at each box. The expected 1, 2, 3 show that no pass went on behind an
    // open box: one box in pump 1, one in pump 2, and the end message after pump 3.
    view.whileMessageOpen = [&](const std::string& text) {
        pumpsWhileOpen.push_back(view.pumps);
        // Only the end message may find the file saved; the other two open before the save.
        if (text != "作成終了しました。") {
            EXPECT_EQ(view.saves, 0);
        }
        // Holds for the end message as well, since the caption is restored after it.
        EXPECT_EQ(view.caption, "中　止");
    };
    logic.MakeButtonClick();
    const Log expected = kStart + Pumps(1) +
                         Log{"message 0 不正な値です｡", "pump", "message 0 version 0.10 byQ5V",
                             "pump"} +
                         kFinished;
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(pumpsWhileOpen, (std::vector<int>{1, 2, 3}));
    // The field's fallback shows in the label; the running creation kept its 3 seconds.
    EXPECT_EQ(view.secEdit, "60");
    // 60 s * 8000 bytes + 44 header bytes.
    EXPECT_EQ(view.sizeLabel, "480044 Byte");
    EXPECT_EQ(view.files.at("out.wav").size(), 3 * 8000u + 44);
}

TEST_F(CreationTest, ChangesDuringACreationReachOnlyTheLabelAndTheNextOne) {
    view.secEdit = "3";
    // Changes every setting in the first pump of three: 16 bits, stereo, 48000 Hz, 10 seconds.
    // Each change to the view is followed by its handler, as the logic learns of it that way.
    view.atPump.emplace(1, [this] {
        view.bit8 = false;
        logic.Bit_8RBClick();
        view.mono = false;
        logic.Type_monoRBClick();
        view.hzIndex = 8;
        logic.HzCBChange();
        view.secEdit = "10";
        logic.SecEditKeyDown(true);
    });
    logic.MakeButtonClick();
    EXPECT_EQ(view.log, kStart + Pumps(3) + kFinished);
    // 10 s * 48000 Hz * 4 bytes a frame + 44 = 1920044, while the file saved below still has the 3
    // seconds of 8-bit mono it was started with.
    EXPECT_EQ(view.sizeLabel, "1920044 Byte");
    EXPECT_EQ(view.files.at("out.wav"), DefaultFormatFileOf(3));

    view.log.clear();
    // Without the old file the second press asks no overwrite question, and the log is the plain
    // one.
    view.files.clear();
    logic.MakeButtonClick();
    EXPECT_EQ(view.log, kStart + Pumps(10) + kFinished);
    // The plus hands gtest a promoted copy of the value instead of a reference to the header's
    // field.
    EXPECT_EQ(+logic.header.wBitsPerSample, 16);
    EXPECT_EQ(view.files.at("out.wav"), FileOf(2, 16, 48000, 10));
    EXPECT_EQ(view.files.at("out.wav").size(), 1920044u);
}

TEST_F(CreationTest, SavesUnderTheNameTheDialogAcceptedAndOffersItAgain) {
    view.secEdit = "1";
    view.typedName = "first.wav";
    logic.MakeButtonClick();
    EXPECT_TRUE(view.files.contains("first.wav"));
    // With nothing typed the second dialog accepts the name it offers, which must be the one from
    // the first press. That file exists by now, so the overwrite question follows.
    view.typedName.clear();
    view.log.clear();
    logic.MakeButtonClick();
    const Log expected = {"dialog first.wav", kOverwrite,     "cursor busy",
                          "caption 中　止",   "pump",         "save first.wav",
                          "message 0 作成終了しました。", "caption 作　成", "cursor normal"};
    EXPECT_EQ(view.log, expected);
}

// The make button starts with the description's caption, and the logic
// writes its own when a creation ends: they must be the same.
TEST_F(CreationTest, EndRestoresTheDesignedCaption) {
    view.secEdit = "1";
    // Emptied so that the caption compared below can only be one the logic has written.
    view.caption.clear();
    logic.MakeButtonClick();
    ASSERT_EQ(view.saves, 1) << "the creation did not finish";
    // The description is a temporary that lasts to the end of the statement, so the reference
    // Control returns holds during the comparison.
    EXPECT_EQ(view.caption, test::ReadFormDescription().Control("MakeButton").text);
}

// Saved files read back by libsndfile: format, length and silent samples.
TEST_F(CreationTest, SavedFileIsSilentWaveForAnIndependentReader) {
    struct Case {
        bool bit8;
        bool mono;
        int hzIndex;
        int format;
        int channels;
        int rate;
        std::size_t fileBytes;
    };
    // Both files last 60 seconds: 60 * 8000 * 1 + 44 = 480044 bytes, and 60 * 44100 * 4 + 44 =
    // 10584044 bytes.
    const Case cases[] = {
        {.bit8 = true, .mono = true, .hzIndex = 0, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
         .channels = 1, .rate = 8000, .fileBytes = 480044},
        {.bit8 = false, .mono = false, .hzIndex = 7, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         .channels = 2, .rate = 44100, .fileBytes = 10584044},
    };
    for (const Case& c : cases) {
        // Keeps the first case's file from being taken for the second's.
        view.files.clear();
        view.bit8 = c.bit8;
        logic.Bit_8RBClick();
        view.mono = c.mono;
        logic.Type_monoRBClick();
        view.hzIndex = c.hzIndex;
        logic.HzCBChange();
        logic.MakeButtonClick();
        const std::vector<std::uint8_t>& bytes = view.files.at("out.wav");
        ASSERT_EQ(bytes.size(), c.fileBytes);
        EXPECT_EQ(bytes, FileOf(static_cast<std::uint16_t>(c.channels), c.bit8 ? 8 : 16,
                                static_cast<std::uint32_t>(c.rate), 60));

        const std::string path = testing::TempDir() + "window_logic_saved.wav";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before libsndfile opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.samplerate, c.rate);
        // A frame holds one sample for each channel, so the count does not depend on mono or
        // stereo.
        EXPECT_EQ(info.frames, 60 * c.rate);
        // Room for one frame more than announced: the data must end there.
        std::vector<short> samples(static_cast<std::size_t>((info.frames + 1) * info.channels));
        EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames + 1), info.frames);
        // Drops the spare frame, which no read has filled, so that only samples from the file are
        // counted.
        samples.resize(static_cast<std::size_t>(info.frames * info.channels));
        // Silence reads as 0 in both formats: the unsigned 8-bit middle value 0x80 becomes a
        // signed 0.
        EXPECT_EQ(std::count(samples.begin(), samples.end(), short{0}),
                  static_cast<std::ptrdiff_t>(samples.size()));
        sf_close(file);
        EXPECT_EQ(std::remove(path.c_str()), 0);
    }
}

}  // namespace
}  // namespace tesm
