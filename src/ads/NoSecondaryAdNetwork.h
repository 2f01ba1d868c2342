// The secondary network where no ad SDK exists: never ready, never showing.
#pragma once

#include "ads/SecondaryAdNetwork.h"

class NoSecondaryAdNetwork : public SecondaryAdNetwork {
 public:
  bool IsReady() const override { return false; }
  bool IsReady(const std::string&) const override { return false; }
  bool IsShowing() const override { return false; }
  void Show() override {}
  void Show(const std::string&, const SecondaryShowOptions&) override {}
};
