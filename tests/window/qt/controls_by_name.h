// The window's controls as the tests reach them: found by their object
// names from the form description, as any outside code must.
#pragma once

#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "form_widgets.h"

struct ControlsByName {
    // Fails the program at once when a control is missing.
    explicit ControlsByName(const QWidget& form);

    FormSurface* clientArea;
    QLabel* Label1;
    QLabel* SizeLabel;
    FormLineEdit* SecEdit;
    QPushButton* MakeButton;
    QGroupBox* GroupBox;
    QLabel* IDLabel;
    FormRadioButton* Bit_8RB;
    FormRadioButton* Bit_16RB;
    QFrame* Panel1;
    FormRadioButton* Type_monoRB;
    FormRadioButton* Type_stereoRB;
    FormComboBox* HzCB;
    QFileDialog* SaveDialog;
};
