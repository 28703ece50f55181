// The "photos" step of kestrin session: the open drawing's photo markers, each picture
// downloaded onto the device when it is not there yet, as a colleague's device does when the
// editor shows it.
#pragma once

#include <string>

#include "app/DrawingsViewModel.h"
#include "services/storage/AppPaths.h"

namespace kestrin::cli {

// One line of JSON: {"photos":[{"page":1,"caption":"…","url":"files/…","file":"…"}]}, file
// the picture on the device ("" when it is on none: no url, or the download failed).
std::string sessionPhotosJson(app::DrawingsViewModel& viewModel, const services::AppPaths& paths);

}  // namespace kestrin::cli
