/* libquor: compiles resource scripts into BeOS resource files and
 * decompiles resource files back into scripts.
 *
 * A host fills the input list (and, for compiling, the include
 * directories), sets the option word, calls quor_compile or
 * quor_decompile, and on failure reads the five error variables.
 *
 * All state is process-wide: the two lists, the option word and the error
 * variables are shared by every thread. Each call holds one library-wide
 * lock, so calls from several threads run one after the other instead of
 * corrupting each other; but a run is several calls, and the error
 * variables are those of the last call of any thread. Threads that compile
 * or decompile at once must therefore take turns over a whole run (filling
 * the lists, the call, reading the error) with a lock of their own. */
#ifndef QUOR_H
#define QUOR_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define QUOR_API __attribute__((visibility("default")))
#else
#define QUOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifndef QUOR_STATUS_T_DEFINED
#define QUOR_STATUS_T_DEFINED
typedef int32_t status_t;
#endif

/* Every call returns 0 (B_OK) on success. Status codes of the library's
 * own; the platform's B_NO_MEMORY (0x80000000) and B_BAD_VALUE
 * (0x80000005) are used as well, and a failed system call gives its
 * errno negated. A compile into a PEF executable, which can be read but
 * not written, fails with QUOR_WRITE_ERR before the file is touched. */
#define QUOR_COMPILE_ERR     ((status_t)0x80010000)
#define QUOR_FILE_NOT_FOUND  ((status_t)0x80010001)
#define QUOR_NO_RESOURCES    ((status_t)0x80010002)
#define QUOR_WRITE_ERR       ((status_t)0x80010003)

/* Bits of the option word. */
#define QUOR_MERGE_RESOURCES 1
#define QUOR_SAVE_NAMES      2
/* Compile: scripts and the files they include go through a C
 * preprocessor (#define, #if and the rest; macros expanded in the
 * script text), with the macros given by quor_add_define. */
#define QUOR_PREPROCESS      4
/* An input of quor_compile that is a resource file or an executable
 * carrying resources (known by its bytes) adds its resources as they
 * are, in index order, as if they were compiled there. */
#define QUOR_COPY_RESOURCES  8
/* Compile: #include and import look for the file in the folder of the
 * file that names it (the script's, or the header's) before the include
 * directories, as C compilers do for quoted includes. */
#define QUOR_LOCAL_INCLUDES  16
/* Decompiling: a message value that would not compile back to the same
 * bytes (one in the layout of today's platform, one flattened big-endian,
 * one whose padding is not zero, one with fields of fixed size) is
 * written as raw data instead, so that the script compiles to a
 * byte-exact copy. */
#define QUOR_RAW_MESSAGES    32
/* Decompiling: every value that is a message in a layout the library
 * reads is written as a message or archive, whatever its type code, and
 * compiles back to the same message in the library's layout; an archive
 * is written as one wherever its "class" and "add_on" fields stand (the
 * compiler puts them after the others), unless QUOR_RAW_MESSAGES asks
 * for the bytes. Without the bit, a message under another code than
 * 'MSGG' is written as one only in the layout of today's platform or
 * when it comes back byte for byte. */
#define QUOR_ANY_TYPE_MESSAGES 128
/* Compile: an import whose resource's type code wants a picture becomes
 * that picture: a PNG file (known by its signature) imported as a
 * 'ICON' or 'MICN' resource (large_icon, mini_icon) becomes its palette
 * indices, and must be 32 x 32 or 16 x 16 pixels. Every other import is
 * the file's bytes, as without the bit. */
#define QUOR_CONVERT_IMPORTS 64
/* Decompiling: values people keep as files beside their scripts (vector
 * icons, PNG, JPEG, GIF and BMP images kept whole, and palette icons as
 * indexed PNG files, which QUOR_CONVERT_IMPORTS turns back into the
 * icons) are written as files into the folder that quor_set_files_folder
 * names, and the script imports them. A file's name comes from the resource's name, made safe
 * (no folder parts, no control characters, no leading dot), else from
 * its type code and id; two resources never share a file. The files are
 * written only when the decompile succeeds. */
#define QUOR_FILES_BESIDE    256

/* The error state left by the last operation that clears it. The line
 * and column (1-based, in bytes: a tab counts as one) are where the error
 * was found in quor_err_file; 0 when not known. */
extern QUOR_API status_t quor_err;
extern QUOR_API int32_t quor_err_line;
extern QUOR_API int32_t quor_err_column;
extern QUOR_API char quor_err_file[1024];
extern QUOR_API char quor_err_msg[1024];

/* Where the cause of the last error lies away from where it was found,
 * a note points at it: the string, raw literal or comment left open
 * ("the string starts here", at its opening), or, for an include that
 * cannot be opened, the folders searched (at the include's name).
 * quor_err_note_msg is empty when there is no note; its line and column
 * count as the error's do. Cleared with the error state. */
extern QUOR_API char quor_err_note_file[1024];
extern QUOR_API int32_t quor_err_note_line;
extern QUOR_API int32_t quor_err_note_column;
extern QUOR_API char quor_err_note_msg[1024];

/* What a C programmer is shown beside the error, for a host to show in
 * place of quor_err_msg, which keeps its short, stable wording:
 * quor_err_explanation says it in words ("expected ';' after the
 * resource", "short_info is a string; 5 is an integer", "duplicate
 * resource of type 'CSTR' and id 1"); empty when quor_err_msg says it all.
 * quor_err_token_line and quor_err_token_column are the place of the
 * offending token itself in quor_err_file (the unknown name, the
 * duplicate statement, the last token before the end of the file, or
 * just past the value a missing ';' should follow), counted as the
 * error's own; the error's own line and column when the token is not
 * known apart, 0 when no place is known. A suggestion ("did you mean
 * 'app_signature'?"), a name's choices ("the fields of app_version are
 * ..."), the bracket left open ("to match this '{'") and the first of two
 * duplicate resources come as the note above. Cleared with the error
 * state. */
extern QUOR_API char quor_err_explanation[1024];
extern QUOR_API int32_t quor_err_token_line;
extern QUOR_API int32_t quor_err_token_column;

/* Warnings: a value that silently loses something the script gave (an
 * integer literal past 64 bits, a constant cut by a cast, a field or the
 * 32 bits of an expression, a string cut or a value padded to a fixed
 * size, a real literal out of range), or a decompiled script that will
 * not compile back (two resources of one type and id). The handler is
 * called during quor_compile and quor_decompile, once for each, with the
 * place (file, line, column as for errors; 0 when not known) and a short
 * message, valid during the call only. A null fn turns warnings off, as
 * they are at the start. Warnings change neither the output nor the
 * status. The handler runs while the call holds the library's lock, so
 * it must not call the library's functions that take it. */
typedef void (*quor_warning_fn)(void* context, const char* file, int32_t line, int32_t column,
	const char* message);
QUOR_API void quor_set_warning_handler(quor_warning_fn fn, void* context);

QUOR_API int32_t quor_get_version(void);

QUOR_API status_t quor_add_include_dir(const char* dir);
QUOR_API void quor_free_include_dirs(void);

QUOR_API status_t quor_add_input_file(const char* file);
QUOR_API void quor_free_input_files(void);
/* Adds file as an input that a compile knows as name: errors and
 * warnings name it so, and #include looks beside it in name's folder. A
 * host that reads a script from standard input into a file of its own
 * adds it as "<stdin>", whose includes are then looked for in the
 * current folder, as for a script there. B_BAD_VALUE for an empty name. */
QUOR_API status_t quor_add_input_file_as(const char* file, const char* name);

/* A macro for the preprocessor, as a C compiler's -D takes it: "NAME"
 * (defined as 1), "NAME=VALUE" or "NAME(PARAMS)=VALUE". B_BAD_VALUE for
 * a null or malformed definition. */
QUOR_API status_t quor_add_define(const char* definition);
QUOR_API void quor_free_defines(void);

QUOR_API void quor_set_flags(uint32_t flags);

/* The files the last quor_compile opened through #include and import,
 * each once, in the order first opened, as found (folder and name
 * joined): what a dependency file lists beside the scripts. The text
 * stays valid until the next quor_compile; null past the last. */
QUOR_API int32_t quor_count_opened_files(void);
QUOR_API const char* quor_opened_file(int32_t index);

QUOR_API status_t quor_compile(const char* output);
QUOR_API status_t quor_decompile(const char* script);

/* The folder into which quor_decompile writes files under
 * QUOR_FILES_BESIDE (made if missing, with its parents), and the folder
 * that the script's import paths are relative to: null for the folder of
 * the script that quor_decompile writes (a host that shows the script
 * elsewhere names the folder it is read from). Both are copied; a null
 * folder forgets the setting (and leaves the error state as it is).
 * B_BAD_VALUE for an empty text. A decompile under QUOR_FILES_BESIDE
 * without a folder fails with B_BAD_VALUE. */
QUOR_API status_t quor_set_files_folder(const char* folder, const char* relative_to);

/* Called once per resource, in index order; name is "" for a resource
 * without one, and name and data are valid only during the call. A
 * nonzero return ends the walk. */
typedef int (*quor_resource_fn)(void* context, uint32_t type, int32_t id, const char* name,
	const void* data, size_t size);

/* Walks the resources of a resource file (x86 or PowerPC) or of an ELF
 * or PEF executable carrying them, and returns B_OK when the walk ran
 * (to its end or until fn stopped it). A file that cannot be opened
 * gives QUOR_FILE_NOT_FOUND, one that holds no resources
 * QUOR_NO_RESOURCES, with quor_err_file naming it, as quor_decompile
 * does. The library's lock is not held while fn runs, so fn may call the
 * library. */
QUOR_API status_t quor_read_resources(const char* file, quor_resource_fn fn, void* context);

/* Picking resources. quor_delete_resources removes from a resource file,
 * or from an executable carrying resources, every resource for which
 * select returns nonzero, and sets *removed (when not null) to their
 * number. The file is written as every output is (links followed, a new
 * file beside it that replaces it once whole, an executable's own bytes
 * kept), so a failure leaves it as it was; when nothing is selected it
 * is not touched at all. Errors as for quor_read_resources, and
 * QUOR_WRITE_ERR when the file cannot be written back (a PEF executable
 * is refused before it is touched, and so is a file that keeps two
 * resources of one type and id, which cannot both be written). quor_set_resource_filter makes
 * quor_decompile write only the resources for which keep returns
 * nonzero; a null keep, as at the start, writes every one. Both
 * callbacks run while the call holds the library's lock: they must not
 * call the library. */
QUOR_API status_t quor_delete_resources(const char* file, quor_resource_fn select, void* context,
	int32_t* removed);
QUOR_API void quor_set_resource_filter(quor_resource_fn keep, void* context);

/* The code of a built-in type by its name: a simple type or record the
 * language knows ("int32", "large_icon"); 0 for no such name. */
QUOR_API uint32_t quor_type_code(const char* name);
/* The application record a resource is, by the tests quor_decompile makes
 * before it writes one as such: "app_signature", "app_flags",
 * "app_version", "large_icon", "mini_icon" or "vector_icon" when the
 * resource is named and its bytes are exactly what that type compiles to;
 * NULL for anything else (the file types, a message, are not asked here). */
QUOR_API const char* quor_record_type(uint32_t type, const char* name, const void* data,
	size_t size);

/* Walks the items of a flattened message in any layout that
 * quor_message_layout names: fields in their order, each field's items in
 * theirs, fn(context, field name, type, item bytes, size) once per item
 * (valid during the call only; a nonzero return ends the walk).
 * B_BAD_VALUE, and no call, for bytes that are no such message. */
typedef int (*quor_message_item_fn)(void* context, const char* name, uint32_t type,
	const void* data, size_t size);
QUOR_API status_t quor_read_message(const void* data, size_t size, quor_message_item_fn fn,
	void* context);

/* Writes size bytes as the whole of file, the way the library writes its
 * outputs: links are followed to the file they name, and the bytes go to
 * a new file beside it that takes its place only once complete, so the
 * old file stays whole on failure and a killed run leaves no half-written
 * file. For a host's own outputs (the command's dependency file). */
QUOR_API status_t quor_write_file(const char* file, const void* bytes, size_t size);

/* Removes the temporary files of outputs being written at this moment.
 * Safe in a signal handler: a host that ends on SIGINT, SIGTERM or SIGHUP
 * calls it there first. (Where the file system has unnamed files, an
 * output being written has no name, and a killed run leaves nothing.) */
QUOR_API void quor_remove_temporaries(void);

/* When the bytes are a flattened message the library reads, the name of
 * its layout: "1BOF" (as the library writes it), "FOB1" (flattened on a
 * big-endian machine) or "HMF1" (as today's platform writes it, read
 * only); NULL for anything else. */
QUOR_API const char* quor_message_layout(const void* data, size_t size);

/* A short text for any status these calls return. */
QUOR_API const char* quor_status_text(status_t status);

#ifdef __cplusplus
}
#endif

#endif
