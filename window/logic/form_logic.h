// The window's format state and the logic of its handlers, in plain C++.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "byte_allocator.h"
#include "form_view.h"
#include "wave_header.h"

namespace tesm {

class FormLogic {
public:
    explicit FormLogic(FormView& view) : FormLogic(view, AllocateBytes) {}
    // With the allocation that a creation takes its stream and its block
    // from (a test passes one that can fail).
    FormLogic(FormView& view, ByteAllocator allocate)
        : view_(view), allocate_(std::move(allocate)) {}

    // 1 when no creation is running.
    std::uint8_t Idle = 1;
    // The header of the file a press would make.
    WaveHeader header;

    // Reads the seconds field, recomputes the sizes and the size label, and
    // returns the length (0 for an empty field).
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

private:
    // 8 or 16, from the sample-size buttons.
    [[nodiscard]] std::uint16_t BitsPerSample();
    // Assembles and saves the file of `seconds` seconds: the creation that a
    // press starts once the name is chosen and the window shows it running.
    void Create(std::uint32_t seconds);

    // The ways a creation ends; each leaves the window idle.
    // Every block appended: the file saved under the dialog's name.
    void EndFinished(std::span<const std::uint8_t> file);
    // The stream could not grow, or its size is not the header's.
    void EndOutOfMemory();
    // The block could not be allocated.
    void EndWithoutBlock();
    // A press inside the pump asked to stop; nothing is saved.
    void EndStopped();
    // The save failed: its reason in the error box.
    void EndSaveFailed(const std::string& name, const std::string& reason);

    // A creation's end message, unless the program is about to end.
    void TellEnd(const char* message);
    // Caption, cursor and Idle back to the idle state.
    void ReturnToIdle();

    FormView& view_;
    ByteAllocator allocate_;
};

}  // namespace tesm
