#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <exception>

#include "accessibility.h"
#include "form_bindings.h"
#include "group_box_frame.h"
#include "message_boxes.h"
#include "ui_Unit1.h"

TTesmForm* TesmForm = nullptr;

namespace handlers = tesm::form::handlers;

namespace {

// The description names the face and gives each font's character height
// in pixels as the property fontPixelHeight, which uic cannot apply itself.
// The proportional IPA Gothic stands in where the face is missing.
void ApplyDesignedFonts(QWidget& form) {
    const QString face = form.font().family();
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    widgets.prepend(&form);  // the window's font first, so that its children's own ones stay
    for (QWidget* widget : widgets) {
        const QVariant height = widget->property("fontPixelHeight");
        if (height.isValid()) {
            QFont font;
            font.setFamilies({face, QStringLiteral("IPAPGothic")});
            font.setPixelSize(height.toInt());
            widget->setFont(font);
        }
    }
}

// The description's filter, pairs of a description and its patterns all
// separated by "|", as Qt's name filters. Qt reads the patterns from the
// parentheses of the description itself, where "*.*" would hide the files
// without an extension: "*" stands for it there.
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList names;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        const QString qtPattern = pattern == u"*.*" ? QStringLiteral("*") : pattern;
        names << QString(parts[i]).replace(u'(' + pattern + u')', u'(' + qtPattern + u')');
    }
    return names;
}

// Labels fit their width to their text.
void FitToText(QLabel* label) {
    label->resize(label->sizeHint().width(), label->height());
}

// A system menu, a minimise and a close box; no maximise box.
constexpr Qt::WindowFlags kFormFlags = Qt::Window | Qt::CustomizeWindowHint |
                                       Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

TTesmForm::TTesmForm(QWidget* parent)
    : QWidget(parent, kFormFlags), ui_(std::make_unique<Ui::TTesmForm>()) {
    InstallAccessibleRoles();  // Panel1 a grouping, SizeLabel a notification
    ui_->setupUi(this);
    ApplyDesignedFonts(*this);
    DrawFrameThroughCaption(*ui_->GroupBox);
    for (QLabel* label : {ui_->Label1, ui_->SizeLabel, ui_->IDLabel}) {
        FitToText(label);
    }
    ui_->SaveDialog->setNameFilters(NameFilters(ui_->SaveDialog->property("filter").toString()));
    // The first focus arrives with the window's activation, which selects nothing.
    ui_->SecEdit->selectAll();
    FormCreate();
}

TTesmForm::~TTesmForm() = default;

// Each slot hands its handler to the events, which run it on the logic.
void TTesmForm::FormDblClick() {
    events_.Run(handlers::FormDblClick);
}
void TTesmForm::MakeButtonClick() {
    events_.Run(handlers::MakeButtonClick);
}

void TTesmForm::closeEvent(QCloseEvent* event) {
    event->setAccepted(logic.WindowCloseRequested());
}
void TTesmForm::SecEditKeyDown(bool enter) {
    events_.Run(handlers::SecEditKeyDown, enter);
}
void TTesmForm::FormCreate() {
    events_.Run(handlers::FormCreate);
}
void TTesmForm::SecEditExit() {
    events_.Run(handlers::SecEditExit);
}
void TTesmForm::HzCBChange() {
    events_.Run(handlers::HzCBChange);
}
void TTesmForm::Bit_8RBClick() {
    events_.Run(handlers::Bit_8RBClick);
}
void TTesmForm::Type_monoRBClick() {
    events_.Run(handlers::Type_monoRBClick);
}

std::string TTesmForm::HeldButton() {
    // A press on a button gives it the focus before the button has the
    // press itself.
    const auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (button == nullptr || button->window() != this ||
        !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        return {};
    }
    return button->objectName().toStdString();
}

void TTesmForm::CompletePress(const std::string& button) {
    // Once the press that the exit came with has been delivered.
    auto* const pressed = findChild<QPushButton*>(QString::fromStdString(button));
    QTimer::singleShot(0, pressed, [pressed] { pressed->click(); });
}

std::string TTesmForm::SecEditText() {
    return ui_->SecEdit->text().toStdString();
}

void TTesmForm::SetSecEditText(const std::string& text) {
    ui_->SecEdit->setText(QString::fromStdString(text));
}

void TTesmForm::SetSizeLabelText(const std::string& text) {
    // The size is recomputed on every exit, press and keystroke: only a new
    // one is worth a screen reader's words.
    const QString size = QString::fromStdString(text);
    if (size == ui_->SizeLabel->text()) {
        return;
    }
    ui_->SizeLabel->setText(size);
    FitToText(ui_->SizeLabel);
    Announce(*ui_->SizeLabel);
}

bool TTesmForm::Bit8Checked() {
    return ui_->Bit_8RB->isChecked();
}

bool TTesmForm::MonoChecked() {
    return ui_->Type_monoRB->isChecked();
}

int TTesmForm::HzIndex() {
    return ui_->HzCB->currentIndex();
}

std::string TTesmForm::HzText() {
    return ui_->HzCB->currentText().toStdString();
}

std::string TTesmForm::HzItemText(int index) {
    return ui_->HzCB->itemText(index).toStdString();
}

void TTesmForm::SetMakeButtonCaption(const std::string& caption) {
    ui_->MakeButton->setText(QString::fromStdString(caption));
}

void TTesmForm::ShowMessage(const std::string& text) {
    ShowMessageBox(this, QString::fromStdString(text));
}

bool TTesmForm::AskYesNo(const std::string& text, const std::string& caption) {
    return AskYesNoBox(this, QString::fromStdString(text), QString::fromStdString(caption));
}

void TTesmForm::ShowError(const std::string& text) {
    ShowErrorBox(this, QString::fromStdString(text));
}

bool TTesmForm::RunSaveDialog() {
    // Opens on the name accepted last, its folder and its name.
    if (!acceptedFileName_.isEmpty()) {
        ui_->SaveDialog->selectFile(acceptedFileName_);
    }
    if (ui_->SaveDialog->exec() != QDialog::Accepted) {
        return false;
    }
    acceptedFileName_ = ui_->SaveDialog->selectedFiles().value(0);
    return true;
}

std::string TTesmForm::SaveDialogFileName() {
    return acceptedFileName_.toStdString();
}

void TTesmForm::SetBusyCursor(bool busy) {
    // One setting for the whole program until it is changed again, as a
    // screen cursor is: a second "busy" does not nest.
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TTesmForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TTesmForm::RepaintWindow() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TTesmForm::CloseWindow() {
    close();
}
