// Base of the arguments passed to the host's handlers.
#pragma once

class EventArgs {
 public:
  virtual ~EventArgs() = default;
};
