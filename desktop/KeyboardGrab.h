#pragma once
// The whole keyboard for one window of the program while it captures a key combination: a
// combination that another program (or the program's own hotkey registrar) has grabbed then
// reaches the window like any other key. Released when the object goes.
#include <cstdint>
#include <memory>

class KeyboardGrab {
public:
    virtual ~KeyboardGrab() = default;
};

// nativeWindow: the top-level window's native id (QWidget::winId). Null where the platform
// has nothing to grab with, or when the keyboard could not be taken now (another client holds
// it, the window is not mapped yet); the caller may try again.
std::unique_ptr<KeyboardGrab> GrabKeyboard(uintptr_t nativeWindow);
