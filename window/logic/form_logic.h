// The window's format state and the logic of its handlers, in plain C++.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "file_exists.h"
#include "file_save.h"
#include "form_view.h"
#include "memory_stream.h"
#include "wave_header.h"

namespace tesm {

// What a creation asks of the disk: the system's by default; a test passes
// its own.
struct FileAccess {
    std::function<bool(const std::string& name)> exists = FileExists;
    std::function<SystemResult(const std::string& name, std::span<const std::uint8_t> bytes,
                               const BetweenPieces& betweenPieces)>
        save = SaveFile;
    std::function<bool(const std::string& name)> heldInMemory = SaveHeldInMemory;
};

class FormLogic {
public:
    // With the memory that a creation takes its stream and its block from,
    // and the disk it asks and saves to (a test passes ones that fail).
    explicit FormLogic(FormView& view, MemoryAccess memory = {}, FileAccess files = {})
        : view_(view), memory_(std::move(memory)), files_(std::move(files)) {}

    // 1 when no creation is running.
    std::uint8_t Idle = 1;
    // The header of the file a press would make.
    WaveHeader header;

    // Reads the seconds field (ReadLength), shows the file's size
    // (ShowFileSize), and returns the length (0 for an empty field).
    std::int32_t UpdateFileSize();

    void FormCreate();
    void FormDblClick();
    // For every key going down in the seconds field; `enter` when it is Enter.
    void SecEditKeyDown(bool enter);
    void SecEditExit();
    void HzCBChange();
    void Bit_8RBClick();
    void Type_monoRBClick();
    void MakeButtonClick();

    // The user asks to close the window (its close box, its system menu,
    // Alt+F4). True when the window closes now. False while a creation runs:
    // the creation goes on, and once the press that started it has returned
    // the logic asks the view to close the window; the creation's end
    // message is not shown, since the program is ending.
    [[nodiscard]] bool WindowCloseRequested();

private:
    // MakeButtonClick within the count of presses under way.
    void Press();
    // 8 or 16, from the sample-size buttons.
    [[nodiscard]] std::uint16_t BitsPerSample();
    // 1 or 2, from the channel buttons.
    [[nodiscard]] std::uint16_t Channels();
    // The length in the seconds field, none for an empty field. A text that
    // is no length, or a length whose file the header cannot describe, is
    // refused with a message and the field shows the default length, which
    // is returned.
    [[nodiscard]] std::optional<std::uint32_t> ReadLength();
    // The header's sizes for the length and the size label for them; for
    // none (an empty field) the label counts the header alone and the
    // header keeps its sizes.
    void ShowFileSize(std::optional<std::uint32_t> seconds);
    // The rate the rate list has selected, or none.
    [[nodiscard]] std::optional<std::uint32_t> SelectedRate();
    // Assembles and saves the file of `seconds` seconds: the creation that a
    // press starts once the name is chosen and the window shows it running.
    void Create(std::uint32_t seconds);

    // The ways a creation ends; each leaves the window idle.
    // Every block appended: the file saved under the dialog's name.
    void EndFinished(std::span<const std::uint8_t> file);
    // The stream could not grow, or its size is not the header's: the
    // memory message while the button still reads "中　止".
    void EndStreamOutOfMemory();
    // The block could not be allocated: the same message, after the
    // caption has returned.
    void EndBlockOutOfMemory();
    // A press inside the pump asked to stop; nothing is saved.
    void EndStopped();
    // The save failed: its reason in the error box.
    void EndSaveFailed(const std::string& name, const std::string& reason);

    // A creation's end message, unless the program is about to end.
    void TellEnd(const char* message);
    // Caption, cursor and Idle back to the idle state.
    void ReturnToIdle();

    FormView& view_;
    MemoryAccess memory_;
    FileAccess files_;
    int pressesRunning_ = 0;  // make-button presses under way, nested through the pump
    bool closeRequested_ = false;
};

}  // namespace tesm
