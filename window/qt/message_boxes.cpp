/*
 * Each box runs its own event loop in exec() or warning(), so a call returns only once the user
 * has closed it.
 */
#include "message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>

void ShowMessageBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    box.exec();
}

bool AskYesNoBox(QWidget* owner, const QString& text, const QString& caption) {
    // Escape or closing the box counts as No, so it gives false.
    return QMessageBox::warning(owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

void ShowErrorBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    box.exec();
}
