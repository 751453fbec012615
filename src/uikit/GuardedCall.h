#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Runs an event handler and shows an escaping error in the application's
// error box, so no exception has to unwind through Qt's own frames.
// Answers whether the handler finished without an error.
bool GuardedCall(QWidget* parent, const std::function<void()>& handler);

// The text a user is shown for an error: a TAppError's own message, else
// what the exception says.
QString ErrorMessage(const std::exception& error);
