#include "platform/IUiHost.h"

#include "platform/u_HeadlessUiHost.h"

namespace {

IUiHost* installedHost = nullptr;

THeadlessUiHost& DefaultHost() {
  static THeadlessUiHost host;
  return host;
}

}  // namespace

IUiHost& UiHost() {
  return installedHost ? *installedHost : DefaultHost();
}

void SetUiHost(IUiHost* host) {
  installedHost = host;
}
