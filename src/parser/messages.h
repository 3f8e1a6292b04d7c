// Message and archive values (flattened messages) and imported files.
#ifndef QUOR_PARSER_MESSAGES_H
#define QUOR_PARSER_MESSAGES_H

#include "base/values.h"

class BMessage;

namespace quor {

// The flattened message as a message value; destroys msg.
data_t flatten_msg(BMessage* msg);

// The bytes of the file found in the include directories, as a raw value;
// aborts with "cannot import %s". Frees name on success.
data_t import_data(char* name);

// The message value of an archive: the fields, then "class" and, when
// add_on is not null, "add_on". Frees class_name and add_on.
data_t make_archive(list_t fields, char* class_name, char* add_on, uint32_t what);

// The message value of a message literal with the given what.
data_t make_message(list_t fields, uint32_t what);

}  // namespace quor

#endif
