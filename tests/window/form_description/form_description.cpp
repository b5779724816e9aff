/*
 * Turns the XML description of a form into a flat list of its controls. ReadFormDescription loads
 * the file, Parse builds a tree of elements from it, FindWidget locates the client area in that
 * tree, and ReadControls walks the widgets below it and copies their properties out. Broken
 * structure raises an exception, while a missing property becomes zero, false or an empty string.
 * The lookups return pointers into the tree, so it must stay alive and unchanged while they are
 * used.
 */
#include "form_description.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace tesm::test {
namespace {

// One element of the description, with its text and its child elements.
struct Element {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<Element> children;

    // Looks at direct children only and returns the first match.
    [[nodiscard]] const Element* Child(const std::string& childTag) const {
        for (const Element& child : children) {
            if (child.tag == childTag) {
                return &child;
            }
        }
        return nullptr;
    }

    // A missing attribute and an empty one give the same result.
    [[nodiscard]] std::string Attribute(const std::string& name) const {
        const auto found = attributes.find(name);
        return found == attributes.end() ? std::string() : found->second;
    }

    // The value element (<string>, <number>, <rect> ...) of the property
    // `name`, or null.
    [[nodiscard]] const Element* Property(const std::string& name) const {
        for (const Element& child : children) {
            // A property element without a value element inside is passed over, so front() is
            // never called on an empty list.
            if (child.tag == "property" && child.Attribute("name") == name &&
                !child.children.empty()) {
                return &child.children.front();
            }
        }
        return nullptr;
    }
};

// Works in one pass from left to right and never rescans its output, so "&amp;lt;" becomes "&lt;"
// and not "<". An entity outside the table is copied as it stands.
std::string Decoded(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                plain += character;
                i += std::char_traits<char>::length(entity);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            plain += text[i++];
        }
    }
    return plain;
}

// The attributes of a start tag: name="value" pairs after the tag's name.
void ReadAttributes(const std::string& inside, std::size_t from, Element& element) {
    for (std::size_t at = from;;) {
        const std::size_t equals = inside.find('=', at);
        // The searches may start from a failed one; the test below needs all three positions, so a
        // missing piece ends the loop before any is used.
        const std::size_t open = inside.find('"', equals);
        const std::size_t close = inside.find('"', open + 1);
        if (equals == std::string::npos || open == std::string::npos ||
            close == std::string::npos) {
            return;
        }
        std::string name = inside.substr(at, equals - at);
        // Drops the white space that separates this pair from the one before it.
        name.erase(0, name.find_first_not_of(" \t\r\n"));
        element.attributes[name] = Decoded(inside.substr(open + 1, close - open - 1));
        at = close + 1;
    }
}

// The whole document as one element holding its top-level elements.
Element Parse(const std::string& document) {
    Element root;
    // The chain of elements still open, innermost last. The pointers stay valid because children
    // are added only to the innermost element, and none of its earlier children is still open.
    std::vector<Element*> open{&root};
    for (std::size_t at = 0; at < document.size();) {
        const std::size_t tagStart = document.find('<', at);
        // Text belongs to the innermost open element. With no further tag, tagStart is npos and
        // substr stops at the end of the document.
        open.back()->text += Decoded(document.substr(at, tagStart - at));
        if (tagStart == std::string::npos) {
            break;
        }
        // Comments are recognised before the search for '>', since they may contain that character
        // or whole tags.
        if (document.compare(tagStart, 4, "<!--") == 0) {
            at = document.find("-->", tagStart) + 3;
            continue;
        }
        const std::size_t tagEnd = document.find('>', tagStart);
        if (tagEnd == std::string::npos) {
            throw std::runtime_error("form description: unterminated tag");
        }
        std::string inside = document.substr(tagStart + 1, tagEnd - tagStart - 1);
        at = tagEnd + 1;
        if (inside.starts_with('?')) {
            continue;
        }
        if (inside.starts_with('/')) {
            // The root is not closed by any tag, so at least two elements must be open, and the
            // name must match the innermost: </ui> while a widget is open is an error.
            if (open.size() < 2 || open.back()->tag != inside.substr(1)) {
                throw std::runtime_error("form description: unbalanced </" + inside.substr(1) + ">");
            }
            open.pop_back();
            continue;
        }
        // The slash goes before the name is read, so <item/> gets the tag "item". Such an element
        // is stored but not opened.
        const bool empty = inside.ends_with('/');
        if (empty) {
            inside.pop_back();
        }
        Element element;
        const std::size_t nameEnd = inside.find_first_of(" \t\r\n");
        element.tag = inside.substr(0, nameEnd);
        if (nameEnd != std::string::npos) {
            ReadAttributes(inside, nameEnd, element);
        }
        open.back()->children.push_back(std::move(element));
        if (!empty) {
            // Points at the copy stored in the tree, because the local element has been moved from
            // and ends with this pass.
            open.push_back(&open.back()->children.back());
        }
    }
    if (open.size() != 1) {
        throw std::runtime_error("form description: unclosed <" + open.back()->tag + ">");
    }
    return root;
}

int Number(const Element* value) {
    // A missing value counts as 0, but text that does not begin with a number makes stoi throw.
    return value == nullptr ? 0 : std::stoi(value->text);
}

std::string Text(const Element* value) {
    return value == nullptr ? std::string() : value->text;
}

// The widget of that name anywhere below `element`, or null.
const Element* FindWidget(const Element& element, const std::string& name) {
    // Each child is tested before its own descendants, and the search goes through elements of any
    // tag. The starting element itself is not tested.
    for (const Element& child : element.children) {
        if (child.tag == "widget" && child.Attribute("name") == name) {
            return &child;
        }
        if (const Element* found = FindWidget(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The widgets inside `parent`, depth first in the order of the description;
// a font height passes down to the widgets inside.
void ReadControls(const Element& parent, int fontPixelHeight, FormDescription& form) {
    for (const Element& widget : parent.children) {
        if (widget.tag != "widget") {
            continue;
        }
        DesignedControl control;
        control.name = widget.Attribute("name");
        control.widgetClass = widget.Attribute("class");
        control.parent = parent.Attribute("name");
        // Without a geometry property the position and size keep the values DesignedControl starts
        // with.
        if (const Element* rect = widget.Property("geometry")) {
            control.left = Number(rect->Child("x"));
            control.top = Number(rect->Child("y"));
            control.width = Number(rect->Child("width"));
            control.height = Number(rect->Child("height"));
        }
        // Group boxes carry their caption in "title"; other widgets carry it in "text".
        control.text = Text(widget.Property(control.widgetClass == "QGroupBox" ? "title" : "text"));
        control.checked = Text(widget.Property("checked")) == "true";
        const Element* ownHeight = widget.Property("fontPixelHeight");
        // With 12 passed in, a widget without its own height gets 12. One that states 16 gets 16,
        // and passes 16 on to the widgets inside it.
        control.fontPixelHeight = ownHeight != nullptr ? Number(ownHeight) : fontPixelHeight;
        // Added before the recursion below, so a parent comes ahead of its children in the list.
        form.controls.push_back(control);
        for (const Element& item : widget.children) {
            if (item.tag == "item") {
                // Items of all widgets go into this one list, and a later currentIndex replaces an
                // earlier one, so both describe a single list only if one widget has them.
                form.rateItems.push_back(Text(item.Property("text")));
            }
        }
        if (const Element* index = widget.Property("currentIndex")) {
            form.rateIndex = Number(index);
        }
        ReadControls(widget, control.fontPixelHeight, form);
    }
}

}  // namespace

// Returns the first control of that name as a reference into the list, valid while the form lives
// and the list is unchanged. An unknown name throws.
const DesignedControl& FormDescription::Control(const std::string& name) const {
    for (const DesignedControl& control : controls) {
        if (control.name == name) {
            return control;
        }
    }
    throw std::out_of_range("the description has no control " + name);
}

FormDescription ReadFormDescription() {
    std::ifstream file(FORM_DESCRIPTION_PATH, std::ios::binary);
    if (!file) {
        throw std::runtime_error(std::string("cannot read ") + FORM_DESCRIPTION_PATH);
    }
    const Element document = Parse(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    const Element* ui = document.Child("ui");
    // The first widget under <ui> is taken as the window. Each lookup passes a null on, so the
    // single test below covers a missing ui, window or client area.
    const Element* window = ui == nullptr ? nullptr : ui->Child("widget");
    const Element* surface = window == nullptr ? nullptr : FindWidget(*window, "clientArea");
    if (surface == nullptr) {
        throw std::runtime_error("form description: no window with a clientArea");
    }
    FormDescription form;
    // The client area itself is not listed; it appears only as the parent name of the outermost
    // controls. The starting font height is the window's own, or 0 if it states none.
    ReadControls(*surface, Number(window->Property("fontPixelHeight")), form);
    return form;
}

}  // namespace tesm::test
