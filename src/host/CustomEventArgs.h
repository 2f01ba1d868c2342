// The argument of every host-bridge handler: the message naming what happened.
#pragma once

#include <string>

#include "host/EventArgs.h"

class CustomEventArgs : public EventArgs {
 public:
  explicit CustomEventArgs(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

 private:
  std::string message_;
};
