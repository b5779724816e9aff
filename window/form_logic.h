// The window's format state and the logic of its handlers, in plain C++.
#pragma once

#include <cstdint>

#include "form_view.h"
#include "wave_header.h"

namespace tesm {

class FormLogic {
public:
    explicit FormLogic(FormView& view) : view_(view) {}

    // 1 when no creation is running.
    std::uint8_t Idle = 1;
    // The header of the file a press would make.
    WaveHeader header;

    // Reads the seconds field, recomputes the sizes and the size label, and
    // returns the length (0 for an empty field).
    std::int32_t UpdateFileSize();

    void FormCreate();
    void FormDblClick();
    void SecEditKeyDown(std::uint16_t& key);
    void SecEditExit();
    void HzCBChange();
    void Bit_8RBClick();
    void Type_monoRBClick();
    void MakeButtonClick();

private:
    FormView& view_;
};

}  // namespace tesm
