#pragma once
// The application's error box: every event handler runs inside Guarded, so an exception ends
// the handler, is shown to the user, and never crosses Qt's event loop.
#include <exception>
#include <functional>
#include <string>
#include <utility>

// The application's title (Windows-1252), the caption of its error boxes.
void SetApplicationTitle(const std::string& cp1252);
const std::string& ApplicationTitle();

// Caption: the application title; stop icon; OK; text: the error's message followed by ".".
void ShowException(const std::exception& e);

// Runs f; an exception it throws is shown in the error box. Returns whether f completed.
bool RunGuarded(const std::function<void()>& f);

template <class F>
bool Guarded(F&& f) {
    return RunGuarded(std::function<void()>(std::forward<F>(f)));
}
