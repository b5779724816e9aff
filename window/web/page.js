// The page's side of the window: it hands the controls' events, by the
// names the form description gives them, to the form (tesm_dispatch_waiting),
// in the order they came, and gives the form what it asks through
// page_script.cpp: the controls' state, the mouse's press, the modal boxes,
// the save dialog, the pump and the save. The layout is the generated
// page's; `tesmForm` is the form description's data that this script needs
// (the bound events, tab chain, save dialog).
"use strict";

const tesmPage = (() => {
    const form = tesmForm;
    const surface = document.getElementById(form.surface);
    const windowFrame = document.getElementById(form.name);
    const control = (name) => document.getElementById(name);

    // The title of every box: the page's file name without its extension,
    // as a program's title is its file's name.
    const applicationTitle = (() => {
        const file = decodeURIComponent(location.pathname.split("/").pop() || "");
        return file.replace(/\.[^.]*$/, "") || form.defaultTitle;
    })();

    // Events wait here for the form: delivered at once while nothing of the
    // form runs, kept while it pumps, and dropped while a modal box or the
    // save holds the form (the desktop's window takes no input then).
    const waiting = [];
    let ready = false;
    let running = false;
    let pumping = false;

    function deliver(sender, event, argument = 0) {
        if (running && !pumping) {
            return;
        }
        waiting.push({ sender, event, argument });
        if (!running && ready) {
            run();
        }
    }

    // The mouse's press on a button, until its click; its release counts
    // wherever it comes, a box's too. A press the form completes is clicked
    // once the form has run its events.
    let press = null;
    let completing = null;
    document.addEventListener("pointerup", () => {
        if (press) {
            press.released = true;
        }
    }, true);

    function run() {
        running = true;
        Module.ccall("tesm_dispatch_waiting", null, [], [], { async: true }).then(() => {
            running = false;
            if (completing) {
                const button = control(completing);
                completing = null;
                button.click();
            }
            if (waiting.length && !running) {
                run();
            }
        });
    }

    // The channel's message is the browser's next task, without a timer's
    // clamping.
    const channel = new MessageChannel();
    function yieldToBrowser() {
        pumping = true;
        return new Promise((resolve) => {
            channel.port1.onmessage = () => {
                pumping = false;
                resolve();
            };
            channel.port2.postMessage(null);
        });
    }

    // --- the rate list: an editable drop-down list of its items ---------
    function comboParts(name) {
        const box = control(name);
        return {
            box,
            field: box.querySelector("input"),
            list: box.querySelector("[role=listbox]"),
            items: [...box.querySelectorAll("[role=option]")],
        };
    }

    function comboIndex(name) {
        return Number(control(name).dataset.index);
    }

    // The open list lies over the page, as a popup over the window, where
    // the window's client area cannot clip it: below the box, or above it
    // where there is more room, and never beyond the viewport (a short or
    // zoomed screen), its rows scrolled within it.
    function placeList(parts) {
        const box = parts.box.getBoundingClientRect();
        const list = parts.list.style;
        Object.assign(list, { left: box.left + "px", top: box.bottom + "px", width: box.width + "px",
            maxHeight: "" });
        const height = parts.list.offsetHeight;
        const below = document.documentElement.clientHeight - box.bottom;
        if (height <= below) {
            return;
        }
        const above = box.top;
        const room = Math.max(below, above, 0);
        list.maxHeight = room + "px";
        if (above > below) {
            list.top = box.top - Math.min(height, room) + "px";
        }
    }

    let openList = null;
    for (const moved of ["scroll", "resize"]) {
        window.addEventListener(moved, () => openList && placeList(openList));
    }

    function showList(parts, open) {
        parts.list.hidden = !open;
        openList = open ? parts : null;
        if (open) {
            placeList(parts);
        }
        parts.field.setAttribute("aria-expanded", String(open));
        if (open) {
            highlight(parts, comboIndex(parts.box.id));
        } else {
            parts.field.removeAttribute("aria-activedescendant");
        }
    }

    function highlight(parts, index) {
        parts.items.forEach((item, at) => item.setAttribute("aria-selected", String(at === index)));
        const item = parts.items[index];
        if (item) {
            parts.field.setAttribute("aria-activedescendant", item.id);
            // Scrolled within the list only: nothing else of the page moves.
            const list = parts.list;
            if (item.offsetTop < list.scrollTop) {
                list.scrollTop = item.offsetTop;
            } else if (item.offsetTop + item.offsetHeight > list.scrollTop + list.clientHeight) {
                list.scrollTop = item.offsetTop + item.offsetHeight - list.clientHeight;
            }
        }
    }

    function highlighted(parts) {
        return parts.items.findIndex((item) => item.getAttribute("aria-selected") === "true");
    }

    // A pick sets the field's text to the item's first, then reports.
    function pick(parts, index, report) {
        parts.field.value = parts.items[index].textContent;
        parts.box.dataset.index = String(index);
        report();
    }

    function bindCombo(name, report) {
        const parts = comboParts(name);
        parts.field.addEventListener("input", () => report());
        parts.field.addEventListener("keydown", (event) => {
            const open = !parts.list.hidden;
            const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
            if ((event.key === "ArrowDown" && event.altKey) || event.key === "F4") {
                showList(parts, !open);
            } else if (step && open) {
                const index = Math.min(parts.items.length - 1, Math.max(0, highlighted(parts) + step));
                highlight(parts, index);
            } else if (step) {
                // Closed, the arrows pick the next or the previous item.
                const index = comboIndex(name) + step;
                if (index >= 0 && index < parts.items.length) {
                    pick(parts, index, report);
                }
            } else if (event.key === "Enter" && open) {
                showList(parts, false);
                if (highlighted(parts) >= 0) {
                    pick(parts, highlighted(parts), report);
                }
            } else if (event.key === "Escape" && open) {
                showList(parts, false);
            } else {
                return;
            }
            event.preventDefault();
        });
        parts.field.addEventListener("blur", () => showList(parts, false));
        // The button and the list keep the focus in the field.
        const button = parts.box.querySelector("button");
        for (const part of [button, parts.list]) {
            part.addEventListener("mousedown", (event) => {
                event.preventDefault();
                parts.field.focus();
            });
        }
        button.addEventListener("click", () => showList(parts, parts.list.hidden));
        parts.items.forEach((item, index) => item.addEventListener("click", () => {
            showList(parts, false);
            pick(parts, index, report);
        }));
    }

    // --- the events the description binds --------------------------------
    // Each signal's event of the element, reported with its argument.
    const signals = {
        "doubleClicked()": (element, report) => element.addEventListener("dblclick", (event) => {
            if (event.target === element) {
                report();
            }
        }),
        "keyDown(bool)": (element, report) => element.addEventListener("keydown", (event) => {
            const enter = event.key === "Enter";
            if (enter) {
                event.preventDefault();  // the key goes to the field, not to a box it opens
            }
            report(enter ? 1 : 0);
        }),
        // The focus leaves the control, to another control or to none (a
        // tap on a label); not to another window or tab. A box the form
        // opens takes the focus while the form runs, which takes no event.
        "exited()": (element, report) => element.addEventListener("focusout", () => {
            if (document.hasFocus()) {
                report();
            }
        }),
        "clicked()": (element, report) => {
            element.addEventListener("pointerdown", (event) => {
                if (event.button === 0) {
                    press = { button: element.id, released: false };
                }
            });
            element.addEventListener("click", () => {
                press = null;
                report();
            });
        },
        "becameChecked()": (element, report) =>
            element.querySelector("input").addEventListener("change", () => report()),
        "changed()": (element, report) => bindCombo(element.id, report),
    };

    for (const { sender, signal } of form.events) {
        const bind = signals[signal];
        if (!bind) {
            throw new Error("no event for the signal " + signal);
        }
        const event = signal.replace(/\(.*/, "");
        bind(control(sender), (argument = 0) => deliver(sender, event, argument));
    }

    // A press on the free surface takes no focus, as on the desktop.
    surface.addEventListener("mousedown", (event) => {
        if (event.target === surface) {
            event.preventDefault();
        }
    });

    // --- the tab chain: the last stop's Tab goes back to the first --------
    const focusTarget = (name) => {
        const element = control(name);
        return element.matches("input, button") ? element
            : element.querySelector("input:checked") || element.querySelector("input");
    };
    const firstStop = focusTarget(form.tabOrder[0]);
    const lastStop = focusTarget(form.tabOrder[form.tabOrder.length - 1]);
    windowFrame.addEventListener("keydown", (event) => {
        if (event.key !== "Tab") {
            return;
        }
        const from = event.shiftKey ? firstStop : lastStop;
        const to = event.shiftKey ? lastStop : firstStop;
        if (document.activeElement === from) {
            event.preventDefault();
            to.focus();
            if (to.select) {
                to.select();
            }
        }
    });

    // --- modal boxes ------------------------------------------------------
    // The window's control that has the focus, or is getting it: a box the
    // form opens as the focus moves (the field's exit on Tab) gives the
    // focus back to it, as the desktop's window does.
    let windowFocus = null;
    document.addEventListener("focusout", (event) => {
        if (event.relatedTarget && windowFrame.contains(event.relatedTarget)) {
            windowFocus = event.relatedTarget;
        }
    }, true);
    document.addEventListener("focusin", (event) => {
        if (windowFrame.contains(event.target)) {
            windowFocus = event.target;
        }
    }, true);

    // While a box is open the rest of the page takes no click, as an inert
    // page: a press on a label that began before the box opened ends in
    // nothing (not in its radio button, checked and focused).
    document.addEventListener("click", (event) => {
        if (event.isTrusted && !event.target.closest("dialog.box")
            && document.querySelector("dialog.box[open]")) {
            event.preventDefault();
            event.stopPropagation();
        }
    }, true);

    // A dialog in the page, modal: a layer over the rest of the page takes
    // the pointer's events, the Tab key stays in it, Enter presses the
    // focused button (the default one when it opens), Escape answers
    // `cancel`. Resolves with the answer. It is shown as a dialog marked
    // modal for assistive tools (aria-modal), not by showModal: that would
    // take the rest of the page out of the accessibility tree, the focused
    // control with it, and a screen reader that follows the focus from a
    // control gone would not speak the box.
    function modal(className, caption, build, cancel) {
        return new Promise((resolve) => {
            const layer = document.createElement("div");
            layer.className = "box-layer";
            // A press beside the box leaves the focus where it is.
            layer.addEventListener("mousedown", (event) => event.preventDefault());
            const dialog = document.createElement("dialog");
            dialog.className = "box " + className;
            dialog.setAttribute("aria-modal", "true");
            dialog.setAttribute("aria-labelledby", "box-caption");
            const title = document.createElement("div");
            title.className = "box-caption";
            title.id = "box-caption";
            title.textContent = caption;
            dialog.append(title);
            const previousFocus = windowFocus;
            const close = (answer) => {
                dialog.close();
                dialog.remove();
                layer.remove();
                if (previousFocus) {
                    previousFocus.focus({ preventScroll: true });
                }
                resolve(answer);
            };
            const first = build(dialog, close);
            dialog.addEventListener("keydown", (event) => {
                if (event.key === "Escape") {
                    event.preventDefault();
                    close(cancel);
                }
                if (event.key !== "Tab") {
                    return;
                }
                const stops = [...dialog.querySelectorAll("button, input, select")];
                const at = stops.indexOf(document.activeElement);
                event.preventDefault();
                stops[(at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length].focus();
            });
            // A press on the box's face leaves the focus on its button.
            dialog.addEventListener("mousedown", (event) => {
                if (!event.target.closest("button, input, select")) {
                    event.preventDefault();
                }
            });
            document.body.append(layer, dialog);
            dialog.show();
            first.focus();
        });
    }

    function buttonRow(dialog, buttons, close) {
        const row = document.createElement("div");
        row.className = "box-buttons";
        const made = buttons.map(([label, answer]) => {
            const button = document.createElement("button");
            button.type = "button";
            button.textContent = label;
            button.addEventListener("click", () => close(answer));
            row.append(button);
            return button;
        });
        dialog.append(row);
        return made;
    }

    // The kinds of box the form shows: their icon, buttons (the default
    // first), the answer of Escape, and their caption.
    const boxes = {
        message: { icon: "", buttons: [["OK", 0]], cancel: 0 },
        error: { icon: "✖", buttons: [["OK", 0]], cancel: 0 },
        question: { icon: "⚠", buttons: [["はい", 1], ["いいえ", 0]], cancel: 0 },
    };

    function showBox(kind, text, caption) {
        const box = boxes[kind];
        return modal("box-" + kind, caption || applicationTitle, (dialog, close) => {
            const body = document.createElement("div");
            body.className = "box-body";
            if (box.icon) {
                const icon = document.createElement("span");
                icon.className = "box-icon";
                icon.setAttribute("aria-hidden", "true");
                icon.textContent = box.icon;
                body.append(icon);
            }
            const message = document.createElement("p");
            message.className = "box-text";
            message.textContent = text;
            body.append(message);
            dialog.append(body);
            dialog.setAttribute("aria-describedby", "box-text");
            message.id = "box-text";
            return buttonRow(dialog, box.buttons, close)[0];
        }, box.cancel);
    }

    // --- the save dialog --------------------------------------------------
    // Where the browser has a save dialog for pages it is the save dialog,
    // and it asks before it replaces a file. Elsewhere the page asks for a
    // name, and the file goes to the browser as a download of that name.
    const dialog = form.saveDialog;
    // The page's own name dialog, where the browser has none.
    const nameDialog = {
        title: "名前を付けて保存",
        nameLabel: "ファイル名:",
        typeLabel: "ファイルの種類:",
        saveButton: "保存",
        cancelButton: "キャンセル",
    };
    const filters = [];
    for (let at = 0; at + 1 < dialog.filter.length; at += 2) {
        filters.push({ description: dialog.filter[at], pattern: dialog.filter[at + 1] });
    }
    let picked = null;  // the file the browser's save dialog chose last

    // The name as the dialog accepts it: the default extension added when
    // the name has none.
    function withDefaultSuffix(name) {
        const file = name.split(/[/\\]/).pop();
        return file.includes(".") ? name : name + "." + dialog.defaultSuffix;
    }

    async function runBrowserSaveDialog(lastName) {
        const types = filters.filter((entry) => entry.pattern !== "*.*").map((entry) => ({
            description: entry.description,
            accept: { "audio/wav": entry.pattern.split(";").map((pattern) => pattern.replace("*", "")) },
        }));
        try {
            const handle = await window.showSaveFilePicker({
                types,
                excludeAcceptAllOption: !filters.some((entry) => entry.pattern === "*.*"),
                ...(lastName ? { suggestedName: lastName } : {}),
            });
            picked = handle;
            return handle.name;
        } catch (error) {
            return error && error.name === "AbortError" ? null : runPageSaveDialog(lastName);
        }
    }

    function runPageSaveDialog(lastName) {
        return modal("save-dialog", nameDialog.title, (box, close) => {
            const nameLabel = document.createElement("label");
            nameLabel.textContent = nameDialog.nameLabel;
            const nameField = document.createElement("input");
            nameField.type = "text";
            nameField.value = lastName;
            nameLabel.append(nameField);
            const typeLabel = document.createElement("label");
            typeLabel.textContent = nameDialog.typeLabel;
            const typeList = document.createElement("select");
            for (const entry of filters) {
                typeList.append(new Option(entry.description));
            }
            typeLabel.append(typeList);
            box.append(nameLabel, typeLabel);
            const [save] = buttonRow(box, [[nameDialog.saveButton, "save"], [nameDialog.cancelButton, null]],
                (answer) => {
                    if (answer === null) {
                        close(null);
                    } else if (nameField.value !== "") {
                        picked = null;
                        close(withDefaultSuffix(nameField.value));
                    }
                });
            nameField.addEventListener("keydown", (event) => {
                if (event.key === "Enter") {
                    event.preventDefault();
                    save.click();
                }
            });
            nameField.select();
            return nameField;
        }, null);
    }

    function runSaveDialog(lastName) {
        return "showSaveFilePicker" in window ? runBrowserSaveDialog(lastName)
            : runPageSaveDialog(lastName);
    }

    // A save: to the file the browser's save dialog chose, written piece by
    // piece and extended by each piece's zeros, or as a download. A download
    // is written the same way into a file of the page's private storage where
    // the browser gives the page one (Firefox, from file:// too; Chromium only
    // over http(s)), which the browser then downloads from its disk: of a
    // Blob, Firefox's main process would take a second copy of every byte.
    // Elsewhere it is a Blob made of the pieces' bytes (the browser's one
    // copy of them, a piece that repeats the previous one's bytes kept once)
    // and of one shared block of zeros. The form stays inert meanwhile.
    let save = null;
    let lastDownload = null;
    let zeroBlock = null;

    const unheldDownload = "メモリが足りません。";
    const downloadsFolder = "tesm-downloads";

    function failure(error) {
        return String((error && error.message) || error);
    }

    // A new file for a download in the page's private storage, the earlier
    // downloads' files removed (each long since begun: its end box was
    // answered, and a download once begun reads on from a removed file);
    // null where the browser gives the page no such storage.
    async function privateFile() {
        try {
            const storage = await navigator.storage.getDirectory();
            await storage.removeEntry(downloadsFolder, { recursive: true }).catch(() => {});
            const folder = await storage.getDirectoryHandle(downloadsFolder, { create: true });
            return await folder.getFileHandle(`${Date.now()}.wav`, { create: true });
        } catch {
            return null;
        }
    }

    async function saveBegin(name, size) {
        windowFrame.inert = true;
        try {
            const chosen = picked && picked.name === name;
            const handle = chosen ? picked : await privateFile();
            const file = handle ? await handle.createWritable() : null;
            save = { name, size, handle, file, download: !chosen, position: 0, parts: [], bytes: null };
            return null;
        } catch (error) {
            windowFrame.inert = false;
            return failure(error);
        }
    }

    // A download the browser has no room for fails in the window's words.
    function saveFailure(error, saving) {
        return saving.download && error && error.name === "QuotaExceededError" ? unheldDownload : failure(error);
    }

    function zeros(count, pieceBytes) {
        if (!zeroBlock || zeroBlock.size < count) {
            zeroBlock = new Blob([new Uint8Array(Math.max(count, pieceBytes))]);
        }
        return zeroBlock.slice(0, count);
    }

    async function savePiece(bytes, zeroBytes, repeats) {
        try {
            if (save.file) {
                if (bytes.length) {
                    await save.file.write({ type: "write", position: save.position, data: bytes });
                }
            } else {
                // A Blob of the view copies its bytes at once.
                if (!repeats) {
                    save.bytes = new Blob([bytes]);
                }
                save.parts.push(save.bytes);
                if (zeroBytes) {
                    save.parts.push(zeros(zeroBytes, bytes.length + zeroBytes));
                }
            }
            save.position += bytes.length + zeroBytes;
            return null;
        } catch (error) {
            return saveFailure(error, save);
        }
    }

    // A browser that cannot hold so large a Blob gives one that cannot be
    // read, and its download fails unseen or in the browser's words: its
    // last byte is read first, and the window's own words say why.
    async function download(file, name) {
        try {
            await file.slice(file.size - 1).arrayBuffer();
        } catch {
            return unheldDownload;
        }
        if (lastDownload) {
            URL.revokeObjectURL(lastDownload);
        }
        lastDownload = URL.createObjectURL(file);
        const link = document.createElement("a");
        link.href = lastDownload;
        link.download = name;
        link.hidden = true;
        document.body.append(link);
        link.click();
        link.remove();
        return null;
    }

    async function saveEnd(whole) {
        const ending = save;
        save = null;
        try {
            if (ending.file) {
                if (!whole) {
                    await ending.file.abort();
                    return null;
                }
                await ending.file.truncate(ending.size);  // the last zeros
                await ending.file.close();
                if (ending.download) {
                    const file = await ending.handle.getFile();
                    return await download(file.slice(0, file.size, "audio/wav"), ending.name);
                }
            } else if (whole) {
                return await download(new Blob(ending.parts, { type: "audio/wav" }), ending.name);
            }
            return null;
        } catch (error) {
            return saveFailure(error, ending);
        } finally {
            windowFrame.inert = false;
        }
    }

    // --- the controls' state ----------------------------------------------
    function fieldOf(name) {
        const element = control(name);
        return element.matches("input") ? element : element.querySelector("input");
    }

    return {
        controlText: (name) => {
            const element = control(name);
            return element.matches("input") || element.querySelector("input")
                ? fieldOf(name).value : element.textContent;
        },
        setControlText: (name, text) => {
            const element = control(name);
            if (element.matches("input")) {
                element.value = text;
            } else {
                element.textContent = text;
            }
        },
        checked: (name) => fieldOf(name).checked,
        comboIndex,
        comboItemText: (name, index) => {
            const item = comboParts(name).items[index];
            return item ? item.textContent : "";
        },
        setBusy: (busy) => document.documentElement.classList.toggle("busy", busy),
        showBox,
        runSaveDialog,
        yieldToBrowser,
        nextEvent: () => waiting.shift() || null,
        heldButton: () => (press && !press.released ? press.button : ""),
        completePress: (button) => {
            completing = button;
        },
        saveBegin,
        savePiece,
        saveEnd,
        // The form is built: the first focus goes to the first stop, its
        // text selected.
        started: () => {
            ready = true;
            firstStop.focus();
            firstStop.select();
            document.documentElement.dataset.ready = "true";
            if (waiting.length && !running) {
                run();
            }
        },
    };
})();

var Module = {
    postRun: [() => tesmPage.started()],
};
