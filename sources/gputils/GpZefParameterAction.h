// gputils::GpParameterMemFunAction: a validate action that calls a member
// function of a tool, which owns neither the action nor is owned by it.
#pragma once

#include <memory>

#include "sources/gputils/GpZefParameterDef.h"

namespace gputils {

template <class Tool>
class GpParameterMemFunAction : public GpParameterValidateActionBase {
 public:
  using Member = void (Tool::*)(GpParameterContext& context, host::IGPMessage* message);
  GpParameterMemFunAction(Tool* tool, Member member) : tool_(tool), member_(member) {}
  void run(GpParameterContext& context, host::IGPMessage* message) override { (tool_->*member_)(context, message); }

 private:
  Tool* tool_;
  Member member_;
};

template <class Tool>
std::unique_ptr<GpParameterValidateActionBase> makeMemFunAction(
    Tool* tool, typename GpParameterMemFunAction<Tool>::Member member) {
  return std::make_unique<GpParameterMemFunAction<Tool>>(tool, member);
}

}  // namespace gputils
