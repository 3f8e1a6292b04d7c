// Status codes, type codes and the open modes the storage classes take.
// These are the platform's own names; the values are those its files and
// callers rely on.
#ifndef QUOR_PLATFORM_STATUS_H
#define QUOR_PLATFORM_STATUS_H

#include <cstdint>
#include <sys/types.h>

#ifndef QUOR_STATUS_T_DEFINED
#define QUOR_STATUS_T_DEFINED
typedef int32_t status_t;
#endif
typedef uint32_t type_code;

constexpr status_t B_OK = 0;
constexpr status_t B_NO_MEMORY = (status_t)0x80000000;
constexpr status_t B_BAD_VALUE = (status_t)0x80000005;
constexpr status_t B_BAD_TYPE = (status_t)0x80000006;
constexpr status_t B_NAME_NOT_FOUND = (status_t)0x80000007;
constexpr status_t B_BAD_INDEX = (status_t)0x80000003;
constexpr status_t B_NO_INIT = (status_t)0x8000000D;
constexpr status_t B_NOT_A_RESOURCE_FILE = (status_t)0x80006007;
// This library's own: an executable holds data after its own that are no
// resources, and is not written.
constexpr status_t B_FOREIGN_DATA = (status_t)0x80006100;

// A failed system call is reported as the negated errno, so that every
// platform status stays negative and status_text can name it.
inline status_t status_from_errno(int err) { return (status_t)-err; }

// The text for a status, as strerror gives it for system errors.
const char* status_text(status_t status);

constexpr uint32_t B_READ_ONLY = 0x0000;
constexpr uint32_t B_WRITE_ONLY = 0x0001;
constexpr uint32_t B_READ_WRITE = 0x0002;
constexpr uint32_t B_ERASE_FILE = 0x0400;
constexpr uint32_t B_CREATE_FILE = 0x0200;

constexpr type_code B_ANY_TYPE = 0x414E5954;          // 'ANYT'
constexpr type_code B_BOOL_TYPE = 0x424F4F4C;         // 'BOOL'
constexpr type_code B_INT8_TYPE = 0x42595445;         // 'BYTE'
constexpr type_code B_UINT8_TYPE = 0x55425954;        // 'UBYT'
constexpr type_code B_INT16_TYPE = 0x53485254;        // 'SHRT'
constexpr type_code B_UINT16_TYPE = 0x55534854;       // 'USHT'
constexpr type_code B_INT32_TYPE = 0x4C4F4E47;        // 'LONG'
constexpr type_code B_UINT32_TYPE = 0x554C4E47;       // 'ULNG'
constexpr type_code B_SIZE_T_TYPE = 0x53495A54;       // 'SIZT'
constexpr type_code B_SSIZE_T_TYPE = 0x53535A54;      // 'SSZT'
constexpr type_code B_TIME_TYPE = 0x54494D45;         // 'TIME'
constexpr type_code B_INT64_TYPE = 0x4C4C4E47;        // 'LLNG'
constexpr type_code B_UINT64_TYPE = 0x554C4C47;       // 'ULLG'
constexpr type_code B_OFF_T_TYPE = 0x4F464654;        // 'OFFT'
constexpr type_code B_FLOAT_TYPE = 0x464C4F54;        // 'FLOT'
constexpr type_code B_DOUBLE_TYPE = 0x44424C45;       // 'DBLE'
constexpr type_code B_STRING_TYPE = 0x43535452;       // 'CSTR'
constexpr type_code B_RAW_TYPE = 0x52415754;          // 'RAWT'
constexpr type_code B_MESSAGE_TYPE = 0x4D534747;      // 'MSGG'
constexpr type_code B_POINTER_TYPE = 0x504E5452;      // 'PNTR'
constexpr type_code B_POINT_TYPE = 0x42504E54;        // 'BPNT'
constexpr type_code B_RECT_TYPE = 0x52454354;         // 'RECT'
constexpr type_code B_RGB_COLOR_TYPE = 0x52474243;    // 'RGBC'
constexpr type_code B_MIME_STRING_TYPE = 0x4D494D53;  // 'MIMS'

// The application records' codes.
constexpr type_code APP_FLAGS_TYPE = 0x41505046;      // 'APPF'
constexpr type_code APP_VERSION_TYPE = 0x41505056;    // 'APPV'
constexpr type_code LARGE_ICON_TYPE = 0x49434F4E;     // 'ICON'
constexpr type_code MINI_ICON_TYPE = 0x4D49434E;      // 'MICN'
constexpr type_code VECTOR_ICON_TYPE = 0x5649434E;    // 'VICN'

#endif
