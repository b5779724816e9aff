// Answers the program's modal boxes and its save dialog as a user would,
// from a timer that runs inside their event loops, and records each one
// with the window's state at the moment it showed. Between boxes it gives
// the window back its activation, as a window manager would.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

// Test failures show texts as UTF-8.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class TTesmForm;

struct SeenModal {
    bool saveDialog = false;
    QString title;
    QString text;               // message text; for the dialog, the name it offered
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString makeCaption;        // the make button's caption meanwhile
    bool busyCursor = false;
};

class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(TTesmForm& form);

    // The name typed into the save dialog; empty cancels it.
    QString saveAs;
    // The button pressed in a Yes/No question.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Runs once, while the next message box shows, before it is answered.
    std::function<void()> whileNextBoxShows;

    std::vector<SeenModal> seen;
    // Message texts only, in order.
    [[nodiscard]] std::vector<QString> Texts() const;

    // Activates the window again after boxes have gone and waits for it.
    bool ReturnToWindow();

private:
    void Poll();

    TTesmForm& form_;
    QTimer timer_;
    QPointer<QWidget> handled_;
};
