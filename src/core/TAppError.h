#pragma once

#include <QString>
#include <stdexcept>

// A failure with a message meant for the user; the programs show it in their
// error box, the command-line tool prints it.
class TAppError : public std::runtime_error {
  public:
    explicit TAppError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const { return FMessage; }

  private:
    QString FMessage;
};
