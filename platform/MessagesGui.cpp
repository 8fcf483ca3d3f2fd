/*
 * Shows each message as a modal Qt box over the active window; the call returns once the user has
 * closed it.
 */
#include "platform/MessagesGui.h"

#include <QApplication>
#include <QMessageBox>

namespace kivo {
namespace {
QString title() { return QApplication::applicationName(); }
} // namespace

void BoxMessages::information(const QString &text) {
    QMessageBox::information(QApplication::activeWindow(), title(), text, QMessageBox::Ok);
}

bool BoxMessages::confirm(const QString &text) {
    // Yes is preselected, so Enter confirms; Escape counts as No.
    return QMessageBox::question(QApplication::activeWindow(), title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void BoxMessages::errorReport(const QString &text) {
    QMessageBox::critical(QApplication::activeWindow(), title(), text, QMessageBox::Ok);
}

} // namespace kivo
