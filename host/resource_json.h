// A resource as a JSON object, for programs that read a listing:
//   {"file": ..., "type": "APPV", "type_code": 1095782486, "id": 1,
//    "name": "BEOS:APP_VERSION", "size": 340, "layout": null, "value": {...}}
// "type" is the code's four characters and "type_code" their number, as
// in an extraction's index; "layout" the message layout of a value that
// is one, and "value", only where the resource is one of the
// application's records or a string, what it holds; a picture adds
// "kind", "width" and "height".
#ifndef QUOR_HOST_RESOURCE_JSON_H
#define QUOR_HOST_RESOURCE_JSON_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "json.h"

namespace quor {

void write_resource_json(json_writer& json, const std::string& file, uint32_t type, int32_t id,
	const char* name, const void* data, size_t size);

}  // namespace quor

#endif
