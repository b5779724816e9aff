// Creations through the real controls: the button, the save dialog, the
// questions and the messages, and the file on disk.
#include <atomic>
#include <filesystem>
#include <fstream>

#include "assistive_tool.h"
#include "form_fixture.h"
#include "message_boxes.h"
#include "scratch_folder.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

constexpr wchar_t kFinished[] = L"作成終了しました。";
constexpr wchar_t kStopped[] = L"作成は中止されました。";
constexpr wchar_t kNoMemory[] = L"メモリが足りません。";
constexpr wchar_t kOverwrite[] = L"このファイルはすでに存在します。\n上書きしますか？";
constexpr wchar_t kMakeCaption[] = L"作　成";
constexpr wchar_t kStopCaption[] = L"中　止";
using Texts = std::vector<std::wstring>;

// Presses the real make button on the test's thread while the answerer's thread deals with the
// boxes. Each test has a new scratch folder, so the files found there are those the test or the
// program made.
class EndToEnd : public FormTest {
protected:
    // The decision runs on the answerer's thread, which is why `answer` is atomic. A box with two
    // buttons counts as a question; one with a single button gets OK.
    void SetUp() override {
        FormTest::SetUp();
        // The dialog takes the target's name; questions get `answer`.
        answerer.AnswerWith([this](const Box& box) {
            if (box.saveDialog) {
                return Answer{IDOK, target.wstring()};
            }
            return Answer{box.buttons.size() == 2 ? answer.load() : IDOK, {}};
        });
    }

    void SetLength(const wchar_t* seconds) { SetWindowTextW(Control("SecEdit"), seconds); }
    // 16-bit stereo at the rate of the list's item `index`, picked by keys.
    void ChooseStereo16At(int index) {
        Click(Control("Bit_16RB"), POINT{6, 8});
        Click(Control("Type_stereoRB"), POINT{6, 8});
        Settle();
        SetFocus(Control("HzCB"));
        for (int i = 0; i < index; ++i) {
            PressKey(VK_DOWN);
        }
        Settle();
    }
    // The size shown and the file made for 16-bit stereo at 44,100 Hz.
    void ExpectStereo16At44100Made() {
        EXPECT_EQ(TextOf(Control("SizeLabel")), L"10584044 Byte");
        ASSERT_EQ(TextsOf(Press()), (Texts{kSaveDialogText, kFinished}));
        const std::string file = ReadBytes(target);
        ASSERT_EQ(file.size(), 10584044u);
        EXPECT_EQ(file.substr(0, 44), ExpectedHeader(2, 16, 44100, 60));
        EXPECT_TRUE(file == ExpectedFile(2, 16, 44100, 60));
    }
    // A press of the make button, and what it showed until it returned.
    std::vector<Box> Press() {
        answerer.Take();
        Click(Control("MakeButton"));
        Settle();
        return answerer.Take();
    }
    static Texts TextsOf(const std::vector<Box>& boxes) {
        Texts texts;
        for (const Box& box : boxes) {
            texts.push_back(box.saveDialog ? kSaveDialogText : box.text);
        }
        return texts;
    }
    // The caption and the Idle flag are both back to their resting state, so another creation can
    // be started.
    void ExpectIdle() {
        EXPECT_EQ(TextOf(Control("MakeButton")), kMakeCaption);
        EXPECT_EQ(TesmForm->logic.Idle, 1);
    }
    // Gives names without their folder, in no fixed order; the tests therefore compare a list of
    // one name at most, or just its size.
    static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path().filename());
        }
        return files;
    }

    ScratchFolder folder;
    std::filesystem::path target = folder / "silence.wav";
    std::atomic<int> answer{IDYES};
};

// One minute of 8-bit mono at 8000 Hz is 480000 bytes, and 44 more for the header.
TEST_F(EndToEnd, DefaultFileIsWrittenByteByByte) {
    const std::vector<Box> boxes = Press();
    ASSERT_EQ(TextsOf(boxes), (Texts{kSaveDialogText, kFinished}));
    EXPECT_EQ(boxes[0].offeredName, L"");
    EXPECT_EQ(boxes[0].fileTypes, (std::vector<std::wstring>{L"WAVE Files(*.wav)", L"All Files(*.*)"}));
    EXPECT_EQ(boxes[1].caption, win32::ApplicationTitle());
    EXPECT_FALSE(boxes[1].icon);
    EXPECT_EQ(boxes[1].buttons, std::vector<int>{IDOK});
    const std::string file = ReadBytes(target);
    ASSERT_EQ(file.size(), 480044u);
    EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
    EXPECT_TRUE(file == ExpectedFile(1, 8, 8000, 60));
    ExpectIdle();
    // The next dialog offers the name accepted last.
    EXPECT_EQ(Press().at(0).offeredName, target.filename().wstring());
}

TEST_F(EndToEnd, SixteenBitStereoAt44100IsWrittenByteByByte) {
    ChooseStereo16At(7);
    ExpectStereo16At44100Made();
}

// Reaches the same format as the test before it, but by the messages of an assistive tool instead
// of mouse and keys, and must give the same file.
TEST_F(EndToEnd, AFormatAndRateSetByAnAssistiveToolAreWhatIsWritten) {
    AssistiveClick(Control("Bit_16RB"));
    AssistiveClick(Control("Type_stereoRB"));
    AssistivePick(Control("HzCB"), 7);
    Settle();
    ExpectStereo16At44100Made();
}

TEST_F(EndToEnd, ExistingFileIsReplacedOnlyAfterYes) {
    struct Case {
        int answer;
        Texts shown;
        bool replaced;
    };
    for (const Case& row : {Case{IDNO, {kSaveDialogText, kOverwrite}, false},
                            Case{IDYES, {kSaveDialogText, kOverwrite, kFinished}, true}}) {
        SCOPED_TRACE(row.answer == IDYES ? "Yes" : "No");
        // Written anew in each round, so both answers start from the same 11 bytes. After No those
        // 11 bytes must remain.
        std::ofstream(target, std::ios::binary) << "old content";
        answer = row.answer;
        const std::vector<Box> boxes = Press();
        ASSERT_EQ(TextsOf(boxes), row.shown);
        const Box& question = boxes[1];
        EXPECT_EQ(question.caption, L"確認");
        EXPECT_TRUE(question.icon);
        EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(question.defaultButton, IDYES);
        EXPECT_EQ(ReadBytes(target).size(), row.replaced ? 480044u : 11u);
        // A second name here would be a temporary file left beside the target.
        EXPECT_EQ(FilesIn(folder.path()).size(), 1u);
        ExpectIdle();
    }
}

// At 8000 bytes a second this length makes 160 MB of sound, which gives the answerer time to see
// the stop caption, looked for every 20 ms, and press the button again. The press has to come from
// that thread, as the test's own is still inside Press.
TEST_F(EndToEnd, StopPressEndsTheCreationWithoutAFile) {
    SetLength(L"20000");
    answerer.Meanwhile([] { return TextOf(TesmForm->Control("MakeButton")) == kStopCaption; },
                       [] { Click(TesmForm->Control("MakeButton")); });
    EXPECT_EQ(TextsOf(Press()), (Texts{kSaveDialogText, kStopped}));
    EXPECT_TRUE(FilesIn(folder.path()).empty());
    ExpectIdle();
}

TEST_F(EndToEnd, FailedSaveKeepsTheOldFileLeavesNoTemporaryFileAndShowsTheReason) {
    std::ofstream(target, std::ios::binary) << "old content";
    // A file that another program holds open, sharing nothing, cannot be replaced.
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::vector<Box> boxes = Press();
    // Released before the assertion that could leave the test early, and before ReadBytes opens
    // the file, which the handle would prevent.
    CloseHandle(held);
    // The save dialog, the overwrite question and then the error; the failure shows only after the
    // user has agreed to replace the file.
    ASSERT_EQ(boxes.size(), 3u);
    const Box& error = boxes[2];
    EXPECT_NE(error.text.find(target.wstring()), std::wstring::npos) << "the name";
    EXPECT_GT(error.text.size(), target.wstring().size() + 25) << "and the system's reason";
    EXPECT_TRUE(error.icon);
    EXPECT_EQ(error.caption, win32::ApplicationTitle());
    EXPECT_TRUE(ReadBytes(target) == "old content");
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::filesystem::path>{"silence.wav"});
    ExpectIdle();
}

TEST_F(EndToEnd, FileTheProcessCannotHoldFailsAtOnceWithTheMemoryMessage) {
    if (sizeof(void*) > 4) {
        GTEST_SKIP() << "a 64-bit process can hold the file";
    }
    // 15534 seconds at 192000 bytes a second: a file of about 3 GB.
    ChooseStereo16At(8);
    // The whole file would take 2982528044 bytes. That still fits an unsigned 32-bit count, so it
    // is the memory that must be refused, not the number.
    SetLength(L"15534");
    EXPECT_EQ(TextsOf(Press()), (Texts{kSaveDialogText, kNoMemory}));
    EXPECT_TRUE(FilesIn(folder.path()).empty());
    ExpectIdle();
}

// The close request arrives while the creation runs, and takes effect once the second press has
// stopped it. The handle is taken beforehand, because the window is gone when it is checked at the
// end.
TEST_F(EndToEnd, CloseDuringACreationWaitsForItAndThenEndsTheProgram) {
    SetLength(L"20000");
    HWND window = TesmForm->Window();
    std::atomic<bool> stayed{false};
    answerer.Meanwhile([] { return TextOf(TesmForm->Control("MakeButton")) == kStopCaption; },
                       [&] {
                           // SendMessageW returns after the window has handled the request, so the
                           // next check sees its effect: the window must still be visible and the
                           // creation still running.
                           SendMessageW(window, WM_CLOSE, 0, 0);
                           stayed = IsWindowVisible(window) &&
                                    TextOf(TesmForm->Control("MakeButton")) == kStopCaption;
                           Click(TesmForm->Control("MakeButton"));
                       });
    // No end message: the program is ending.
    EXPECT_EQ(TextsOf(Press()), (Texts{kSaveDialogText}));
    EXPECT_TRUE(stayed) << "the window stays while the creation runs";
    EXPECT_FALSE(IsWindow(window)) << "and is closed after it";
    EXPECT_EQ(TakeQuit(), std::optional<int>(0)) << "the program ends with status 0";
    EXPECT_TRUE(FilesIn(folder.path()).empty());
}

}  // namespace
}  // namespace tesm::test
