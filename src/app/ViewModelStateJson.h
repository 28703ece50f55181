// The view model's observable state as one line of JSON, for scripts and integration tests:
// the fields in their order, records in their JSON form, absent values as null.
#pragma once

#include <string>

namespace kestrin::app {

class DrawingsViewModel;

std::string viewModelStateJson(const DrawingsViewModel& viewModel);

}  // namespace kestrin::app
