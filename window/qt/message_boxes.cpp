#include "message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>

void ShowMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok);
    box.exec();
}

bool AskYesNoBox(const QString& text, const QString& caption) {
    return QMessageBox::warning(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok);
    box.exec();
}
