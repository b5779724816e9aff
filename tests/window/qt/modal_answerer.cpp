/*
 * A 2 ms timer has Poll look for an active modal widget, record it in seen and then close it;
 * handled_ keeps one showing from being recorded twice. Set saveAs, answer and whileNextBoxShows
 * before the action that opens a box, since that action may not return until the box has been
 * answered.
 */
#include "modal_answerer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <utility>

#include "Unit1.h"

ModalAnswerer::ModalAnswerer(TTesmForm& form) : form_(form) {
    // Connecting by member pointer needs no slot declaration, so the class does without Q_OBJECT.
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer_.start(2);
}

std::vector<QString> ModalAnswerer::Texts() const {
    std::vector<QString> texts;
    for (const SeenModal& modal : seen) {
        if (!modal.saveDialog) {
            texts.push_back(modal.text);
        }
    }
    return texts;
}

// False when the window has not become active before Qt's default timeout.
bool ModalAnswerer::ReturnToWindow() {
    form_.activateWindow();
    return QTest::qWaitForWindowActive(&form_);
}

void ModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        // As a window manager does once a box has gone (offscreen has none).
        if (form_.isVisible() && !form_.isActiveWindow()) {
            form_.activateWindow();
        }
        return;
    }
    if (modal == handled_ || !modal->isVisible()) {
        return;
    }
    // Set before anything below can run an event loop and re-enter Poll. As a QPointer it clears
    // itself when a box is deleted, so a new box at the same address is not skipped.
    handled_ = modal;
    // The save dialog lives on: once closed, it may come again.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        connect(dialog, &QDialog::finished, this, [this] { handled_ = nullptr; },
                Qt::SingleShotConnection);
    }
    SeenModal record;
    record.title = modal->windowTitle();
    record.makeCaption = form_.findChild<QPushButton*>(QStringLiteral("MakeButton"))->text();
    record.busyCursor = QGuiApplication::overrideCursor() != nullptr;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        record.saveDialog = true;
        record.text = nameEdit->text();
        seen.push_back(record);
        if (saveAs.isEmpty()) {
            dialog->reject();
        } else {
            // As typing the name does, this drops the list's selection
            // of the name offered.
            dialog->selectFile(saveAs);
            nameEdit->setText(saveAs);
            // QFileDialog::accept is protected; the call by name reaches it as a slot.
            QMetaObject::invokeMethod(dialog, "accept");
        }
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        record.text = box->text();
        record.icon = box->icon();
        record.buttons = box->standardButtons();
        record.defaultButton = box->standardButton(box->defaultButton());
        seen.push_back(record);
        if (whileNextBoxShows) {
            // Emptied before it runs, so a nested Poll cannot run it twice and it may set a
            // successor.
            std::exchange(whileNextBoxShows, {})();
        }
        // With answer at Yes, a box offering only Ok gets Ok.
        box->button(record.buttons.testFlag(answer) ? answer : QMessageBox::Ok)->click();
    }
}
