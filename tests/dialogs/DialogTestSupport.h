#pragma once
// Shared set-up of the dialog tests: the libraries started once, message boxes and file
// dialogs answered by script, and a way to act on a modal dialog that a handler opens.
#include "platform/MessageBox.h"
#include "ui/FileDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ShownBox {
    std::string Text;
    std::string Caption;
    unsigned Style;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a top-level window and makes it the active one, so focus changes are real.
    static void ShowActive(QWidget& window);
    // The widgets that Tab visits, starting at first, until the chain comes back to it.
    static std::vector<QWidget*> TabChain(QWidget* first);
    // Captions of the boxes shown so far (Windows-1252).
    std::vector<std::string> Captions() const;

    std::vector<ShownBox> Boxes;
    std::deque<int> Answers;  // answers to the next boxes; IDOK when empty

    std::vector<FileDialogSettings> FileDialogs;
    std::deque<std::optional<std::string>> FileAnswers;  // nullopt: the user cancels
};

// Runs action on the modal dialog of type T as soon as it is open (from inside the nested
// loop of its exec). If none opens within a few seconds the test fails and every modal
// dialog is rejected, so a broken handler cannot hang the run.
template <class T>
void WhenModal(std::function<void(T&)> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        } else if (++*tries > 600) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog opened";
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        }
    });
    timer->start();
}
