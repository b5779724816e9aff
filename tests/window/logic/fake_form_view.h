// A scripted stand-in for the window: plain control state, dialogs that
// answer as told, a file system of captured saves, and an event pump that
// delivers the events scheduled for its n-th run. What the logic asks of the
// window is logged in order, so a test can compare whole sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

#include "form_logic.h"
#include "form_view.h"

namespace tesm {

class FakeFormView : public FormView {
public:
    // Control state, as the window is designed.
    std::string secEdit = "60";
    std::string sizeLabel = "WAVE file size";
    bool bit8 = true;
    bool mono = true;
    int hzIndex = 0;
    std::string caption = "作　成";
    bool busy = false;

    // How the dialogs answer.
    bool dialogAccepts = true;
    std::string dialogName = "out.wav";  // the name the dialog accepted last
    std::string typedName;                // when set, the user accepts this name instead
    bool answerYes = true;
    std::optional<std::string> saveFailure;  // the reason a save fails with
    bool secEditThrows = false;
    bool quitRequested = false;  // the user asked to close the window

    // Files as the logic sees them, and what each save wrote.
    std::map<std::string, std::vector<std::uint8_t>> files;
    int saves = 0;

    // Events the pump delivers at its n-th run (counting from 1, over every
    // creation), in the order they were scheduled.
    std::multimap<int, std::function<void()>> atPump;
    int pumps = 0;
    // Runs while a message box is open, with its text.
    std::function<void(const std::string&)> whileMessageOpen;

    // Read for the log of messages, when set.
    const FormLogic* logic = nullptr;
    std::vector<std::string> log;

    std::string SecEditText() override {
        if (secEditThrows) {
            throw std::runtime_error("the field cannot be read");
        }
        return secEdit;
    }
    void SetSecEditText(const std::string& text) override { secEdit = text; }
    void SetSizeLabelText(const std::string& text) override { sizeLabel = text; }
    bool Bit8Checked() override { return bit8; }
    bool MonoChecked() override { return mono; }
    int HzIndex() override { return hzIndex; }
    void SetMakeButtonCaption(const std::string& text) override {
        caption = text;
        log.push_back("caption " + text);
    }
    void ShowMessage(const std::string& text) override {
        // Idle as it stands while the box is open.
        log.push_back("message " + (logic ? std::to_string(logic->Idle) + " " : "") + text);
        if (whileMessageOpen) {
            whileMessageOpen(text);
        }
    }
    bool AskYesNo(const std::string& text, const std::string& title) override {
        log.push_back("ask " + title + " " + text);
        return answerYes;
    }
    void ShowError(const std::string& text) override { log.push_back("error " + text); }
    bool RunSaveDialog() override {
        log.push_back("dialog " + dialogName);
        if (dialogAccepts && !typedName.empty()) {
            dialogName = typedName;
        }
        return dialogAccepts;
    }
    std::string SaveDialogFileName() override { return dialogName; }
    bool FileExists(const std::string& name) override { return files.contains(name); }
    void SetBusyCursor(bool on) override {
        busy = on;
        log.push_back(on ? "cursor busy" : "cursor normal");
    }
    void ProcessMessages() override {
        const int pump = ++pumps;
        log.push_back("pump");
        for (auto [event, end] = atPump.equal_range(pump); event != end; ++event) {
            event->second();
        }
    }
    bool QuitRequested() override { return quitRequested; }
    std::optional<std::string> SaveToFile(const std::string& name,
                                          std::span<const std::uint8_t> bytes) override {
        ++saves;
        log.push_back("save " + name);
        if (saveFailure) {
            return saveFailure;
        }
        files[name].assign(bytes.begin(), bytes.end());
        return std::nullopt;
    }
};

}  // namespace tesm
