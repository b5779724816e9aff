#include "form_logic.h"

#include <array>
#include <optional>
#include <string>

#include "length_syntax.h"
#include "memory_stream.h"
#include "silence_block.h"

namespace tesm {
namespace {

constexpr char kMakeCaption[] = "作　成";  // U+3000 between the two characters
constexpr char kStopCaption[] = "中　止";
constexpr char kInvalidLength[] = "不正な値です｡";  // ends in the halfwidth U+FF61
constexpr char kOverwriteQuestion[] = "このファイルはすでに存在します。\n上書きしますか？";
constexpr char kConfirmCaption[] = "確認";
constexpr char kFinished[] = "作成終了しました。";
constexpr char kNoMemory[] = "メモリが足りません。";
constexpr char kStopped[] = "作成は中止されました。";
// The window's own fixed text, not the project's version: it stays as it is.
constexpr char kVersion[] = "version 0.10 byQ5V";

// nSamplesPerSec for each index of the rate list.
constexpr std::array<std::uint32_t, 9> kRates = {8000,  11025, 12000, 16000, 22050,
                                                 24000, 32000, 44100, 48000};

std::string SizeText(std::uint64_t fileBytes) {
    return std::to_string(fileBytes) + " Byte";
}

}  // namespace

std::uint16_t FormLogic::BitsPerSample() {
    return view_.Bit8Checked() ? 8 : 16;
}

std::uint16_t FormLogic::Channels() {
    return view_.MonoChecked() ? 1 : 2;
}

std::int32_t FormLogic::UpdateFileSize() {
    const std::optional<std::uint32_t> seconds = ReadLength();
    ShowFileSize(seconds);
    return static_cast<std::int32_t>(seconds.value_or(0));
}

std::optional<std::uint32_t> FormLogic::ReadLength() {
    bool empty = false;
    std::optional<std::int32_t> seconds;
    try {
        const std::string text = view_.SecEditText();
        empty = text.empty();
        seconds = ParseLength(text);
    } catch (...) {
        // Whatever goes wrong while the field is read counts as an invalid
        // length, and goes no further.
        seconds.reset();
    }
    if (empty) {
        return std::nullopt;
    }
    // A negative length, or one whose file would not fit the 32-bit size
    // fields, is refused like a text that is no number, so that the label,
    // the header and the result describe the file a press would make. It
    // becomes the default length.
    if (!seconds || *seconds < 0 || !header.SizesFit(static_cast<std::uint32_t>(*seconds))) {
        view_.ShowMessage(kInvalidLength);
        view_.SetSecEditText(std::to_string(kDefaultSeconds));
        return kDefaultSeconds;
    }
    return static_cast<std::uint32_t>(*seconds);
}

void FormLogic::ShowFileSize(std::optional<std::uint32_t> seconds) {
    if (!seconds) {
        view_.SetSizeLabelText(SizeText(kWaveHeaderBytes));
        return;
    }
    header.DeriveSizes(*seconds);
    view_.SetSizeLabelText(SizeText(header.FileBytes()));
}

void FormLogic::FormCreate() {
    Idle = 1;
    // The default header: its rate and its 8-bit field are kept whatever the
    // rate list and the sample-size buttons show; channels and sizes follow
    // the buttons.
    header = WaveHeader{};
    header.nChannels = Channels();
    header.nBlockAlign = BlockAlign(header.nChannels, BitsPerSample());
    header.DeriveSizes(kDefaultSeconds);
    UpdateFileSize();
}

void FormLogic::FormDblClick() {
    view_.ShowMessage(kVersion);
}

void FormLogic::SecEditKeyDown(bool enter) {
    if (enter) {
        UpdateFileSize();
    }
}

void FormLogic::SecEditExit() {
    UpdateFileSize();
}

std::optional<std::uint32_t> FormLogic::SelectedRate() {
    // -1 (nothing selected) wraps to a large unsigned index: no rate.
    const int index = view_.HzIndex();
    if (static_cast<unsigned>(index) >= kRates.size()) {
        return std::nullopt;
    }
    // A typed text has selected no item unless it is that item's.
    if (view_.HzText() != view_.HzItemText(index)) {
        return std::nullopt;
    }
    return kRates[static_cast<std::size_t>(index)];
}

void FormLogic::HzCBChange() {
    if (const std::optional<std::uint32_t> rate = SelectedRate()) {
        header.nSamplesPerSec = *rate;
    }
    UpdateFileSize();
}

void FormLogic::Bit_8RBClick() {
    header.wBitsPerSample = BitsPerSample();
    header.nBlockAlign = BlockAlign(header.nChannels, header.wBitsPerSample);
    UpdateFileSize();
}

void FormLogic::Type_monoRBClick() {
    header.nChannels = Channels();
    header.nBlockAlign = BlockAlign(header.nChannels, BitsPerSample());
    UpdateFileSize();
}

void FormLogic::MakeButtonClick() {
    ++pressesRunning_;
    const auto pressReturned = [this] {
        if (--pressesRunning_ == 0 && closeRequested_) {
            view_.CloseWindow();
        }
    };
    try {
        Press();
    } catch (...) {
        pressReturned();
        throw;
    }
    pressReturned();
}

bool FormLogic::WindowCloseRequested() {
    if (pressesRunning_ == 0) {
        return true;
    }
    closeRequested_ = true;
    return false;
}

void FormLogic::Press() {
    if (Idle == 0) {
        // A creation is running: ask it to stop. It sees this after its pump.
        Idle = 1;
        return;
    }
    const auto seconds = static_cast<std::uint32_t>(UpdateFileSize());
    if (seconds < 1) {
        return;
    }
    if (!view_.RunSaveDialog()) {
        return;
    }
    if (files_.exists(view_.SaveDialogFileName()) &&
        !view_.AskYesNo(kOverwriteQuestion, kConfirmCaption)) {
        return;
    }
    view_.SetBusyCursor(true);
    Idle = 0;
    view_.SetMakeButtonCaption(kStopCaption);
    Create(seconds);
}

void FormLogic::Create(std::uint32_t seconds) {
    // The creation's own copy of the header: a change made through the pump
    // reaches the label and the next creation, never this one.
    const WaveHeader image = header;
    const auto fileBytes = static_cast<std::size_t>(image.FileBytes());

    // Room for the whole file at once, so that it is never copied to grow.
    // A save into memory takes as much again from the same memory, before
    // the stream is released: the budget must hold both.
    const std::size_t savedCopyBytes = files_.heldInMemory(view_.SaveDialogFileName()) ? fileBytes : 0;
    std::optional<MemoryStream> stream = MemoryStream::Create(fileBytes, memory_, savedCopyBytes);
    if (!stream || !stream->Write(image.Image())) {
        EndStreamOutOfMemory();
        return;
    }
    std::optional<SilenceBlock> block = SilenceBlock::Allocate(image, memory_.allocate);
    if (!block) {
        stream.reset();
        EndBlockOutOfMemory();
        return;
    }

    for (std::uint32_t pass = 0; pass < seconds; ++pass) {
        if (!stream->Write(block->Bytes())) {
            EndStreamOutOfMemory();
            return;
        }
        view_.ProcessMessages();
        if (Idle != 0) {
            stream.reset();
            block.reset();
            EndStopped();
            return;
        }
    }

    if (stream->Size() != fileBytes) {
        EndStreamOutOfMemory();
        return;
    }
    EndFinished(stream->Bytes());
}

// The message comes while the button still reads "中　止".
void FormLogic::EndFinished(std::span<const std::uint8_t> file) {
    const std::string name = view_.SaveDialogFileName();
    if (const SystemResult saved = files_.save(name, file, [this] { view_.RepaintWindow(); });
        !saved.Succeeded()) {
        EndSaveFailed(name, saved.Text());
        return;
    }
    TellEnd(kFinished);
    ReturnToIdle();
}

// The message comes while the button still reads "中　止".
void FormLogic::EndStreamOutOfMemory() {
    TellEnd(kNoMemory);
    ReturnToIdle();
}

// The caption returns before the message, the cursor after it.
void FormLogic::EndBlockOutOfMemory() {
    view_.SetMakeButtonCaption(kMakeCaption);
    TellEnd(kNoMemory);
    view_.SetBusyCursor(false);
    Idle = 1;
}

// The caption returns before the message; the stop press already set Idle.
void FormLogic::EndStopped() {
    view_.SetMakeButtonCaption(kMakeCaption);
    TellEnd(kStopped);
    view_.SetBusyCursor(false);
}

// The reason is shown even when the program is about to end: the file the
// user asked for is not there.
void FormLogic::EndSaveFailed(const std::string& name, const std::string& reason) {
    view_.ShowError("Cannot save the file \"" + name + "\".\n" + reason);
    ReturnToIdle();
}

void FormLogic::TellEnd(const char* message) {
    if (!closeRequested_) {
        view_.ShowMessage(message);
    }
}

void FormLogic::ReturnToIdle() {
    view_.SetMakeButtonCaption(kMakeCaption);
    view_.SetBusyCursor(false);
    Idle = 1;
}

}  // namespace tesm
