#pragma once
// Driving modal dialogs from a test: the steps run on the dialog once its own event loop runs; a
// dialog the steps leave open is cancelled, so a test can never hang on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace svk::test {

// Arms `steps` for the next modal dialog to open (call right before what opens it). `leftOpen`,
// when given, is set when the steps left the dialog open.
inline void onNextModal(std::function<void(QDialog&)> steps, bool* leftOpen = nullptr) {
    QTimer::singleShot(0, [steps = std::move(steps), leftOpen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog opened";
            return;
        }
        steps(*dialog);
        if (dialog->isVisible()) {
            if (leftOpen != nullptr) *leftOpen = true;
            dialog->reject();
        }
    });
}

}  // namespace svk::test
