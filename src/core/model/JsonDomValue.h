// The name of a value in simdjson's tree (model/JsonDom.h), for headers that only pass it on.
#pragma once

namespace simdjson::dom {
class element;
}

namespace kestrin {
using JsonDomValue = simdjson::dom::element;
}
