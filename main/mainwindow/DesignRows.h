#pragma once
#include <cstdint>

class QWidget;

// A form's design as a table of rows: each control's kind, container, place in twips, design
// state, texts and look. The main and download windows build their controls from such tables.
namespace DesignRows {

enum class K { Image, Label, Text, Check, List, Tree, Frame, Progress, Button, Browser, Line };

enum Flag : unsigned {
    Centre = 1,        // centred text
    Locked = 2,        // read-only text box
    Opaque = 4,        // label with its own background
    Border = 8,        // label with a single border
    MaxLen2 = 16,      // at most two characters typed
    MultiSelect = 32,  // extended selection
    Stretch = 64,      // picture drawn at the control's size
    Italic = 128,
    Underline = 256,
    Scaled = 512,      // picture scaled to fit, keeping its proportions
};

constexpr uint32_t kNone = 0xFFFFFFFFu;  // no colour of its own (colours are &H00BBGGRR)

struct Def {
    const char* name;
    K kind;
    const char* parent;  // nullptr: the form
    int l, t, w, h;
    bool shown = true;
    bool enabled = true;
    const char* caption = "";
    const char* tip = "";
    const char* pic = nullptr;
    const char* font = nullptr;
    double pt = 0;
    bool bold = false;
    uint32_t fore = kNone;
    uint32_t back = kNone;
    unsigned flags = 0;
};

// The row's font and colours on the control.
void applyLook(QWidget* w, const Def& d);

} // namespace DesignRows
