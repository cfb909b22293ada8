// The hooks to the main screen's redraws.
#include "ui/main_screen_hooks.h"

namespace ui {
namespace {

struct State {
  MainScreenHooks hooks;
};
State state;

}  // namespace

void setMainScreenHooks(const MainScreenHooks& hooks) {
  state.hooks = hooks;
}

void redrawSidePanelValues() {
  if (state.hooks.drawSidePanelValues != nullptr) state.hooks.drawSidePanelValues();
}

void redrawScreen(int mode) {
  if (state.hooks.clearScreen != nullptr) state.hooks.clearScreen(mode);
}

void initMainScreenHooks() {
  state = State{};
}

}  // namespace ui
