#include "controls_by_name.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Control>
Control* Find(const QWidget& form, const char* name) {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        (void)std::fprintf(stderr, "the window has no control %s of its kind\n", name);
        std::abort();
    }
    return control;
}

}  // namespace

ControlsByName::ControlsByName(const QWidget& form)
    : clientArea(Find<FormSurface>(form, "clientArea")),
      Label1(Find<QLabel>(form, "Label1")),
      SizeLabel(Find<QLabel>(form, "SizeLabel")),
      SecEdit(Find<FormLineEdit>(form, "SecEdit")),
      MakeButton(Find<QPushButton>(form, "MakeButton")),
      GroupBox(Find<QGroupBox>(form, "GroupBox")),
      IDLabel(Find<QLabel>(form, "IDLabel")),
      Bit_8RB(Find<FormRadioButton>(form, "Bit_8RB")),
      Bit_16RB(Find<FormRadioButton>(form, "Bit_16RB")),
      Panel1(Find<QFrame>(form, "Panel1")),
      Type_monoRB(Find<FormRadioButton>(form, "Type_monoRB")),
      Type_stereoRB(Find<FormRadioButton>(form, "Type_stereoRB")),
      HzCB(Find<FormComboBox>(form, "HzCB")),
      SaveDialog(Find<QFileDialog>(form, "SaveDialog")) {}
