/* quor_pictures.h used from C through the shared library alone: every call
 * of the header, on a vector icon of the fixtures and on pictures made here.
 * Prints each failed check and exits nonzero when one failed.
 *   pictures_c_test DATA_DIR */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <quor_pictures.h>

static int failures;

#define CHECK(condition) \
	do { \
		if (!(condition)) { \
			fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
			failures++; \
		} \
	} while (0)

static const uint32_t vector_type = 0x5649434E; /* 'VICN' */
static const uint32_t large_icon_type = 0x49434F4E; /* 'ICON' */
static const uint32_t mini_icon_type = 0x4D49434E; /* 'MICN' */

static unsigned char* read_file(const char* dir, const char* name, size_t* size)
{
	char path[4096];
	unsigned char* bytes;
	long length;
	FILE* file;
	snprintf(path, sizeof path, "%s/%s", dir, name);
	file = fopen(path, "rb");
	if (file == NULL) {
		fprintf(stderr, "cannot read %s\n", path);
		exit(2);
	}
	fseek(file, 0, SEEK_END);
	length = ftell(file);
	fseek(file, 0, SEEK_SET);
	bytes = malloc((size_t)length);
	if (bytes == NULL || fread(bytes, 1, (size_t)length, file) != (size_t)length) {
		fprintf(stderr, "cannot read %s\n", path);
		exit(2);
	}
	fclose(file);
	*size = (size_t)length;
	return bytes;
}

static void identify_vector_icon(const unsigned char* icon, size_t size)
{
	quor_picture_info info;
	CHECK(quor_identify_picture(vector_type, icon, size, &info) == QUOR_PICTURE_VECTOR_ICON);
	CHECK(info.kind == QUOR_PICTURE_VECTOR_ICON && !info.refused && info.drawable);
	CHECK(info.width == 64 && info.height == 64 && info.shapes == 3);
	CHECK(info.why[0] == '\0');
	/* Cut short, it looks like a vector icon but is refused with its reason. */
	CHECK(quor_identify_picture(vector_type, icon, size - 1, &info) == QUOR_PICTURE_NONE);
	CHECK(info.kind == QUOR_PICTURE_VECTOR_ICON && info.refused && !info.drawable);
	CHECK(strstr(info.why, "ends inside shape 2") != NULL);
}

static void identify_icons_and_images(void)
{
	static unsigned char icon[1024];
	static const unsigned char gif[] = "GIF89a\x30\0\x10\0";
	quor_picture_info info;
	CHECK(quor_identify_picture(large_icon_type, icon, 1024, &info) == QUOR_PICTURE_ICON);
	CHECK(info.width == 32 && info.height == 32 && info.drawable);
	CHECK(quor_identify_picture(mini_icon_type, icon, 256, &info) == QUOR_PICTURE_ICON);
	CHECK(info.width == 16 && info.height == 16);
	CHECK(quor_identify_picture(mini_icon_type, icon, 255, &info) == QUOR_PICTURE_NONE);
	CHECK(info.kind == QUOR_PICTURE_NONE && !info.refused);
	CHECK(quor_identify_picture(0x52415754, gif, sizeof gif - 1, &info) == QUOR_PICTURE_IMAGE);
	CHECK(strcmp(info.format, "GIF") == 0 && info.width == 48 && info.height == 16);
	CHECK(quor_identify_picture(0x42424D50, "no bitmap", 9, &info) == QUOR_PICTURE_NONE);
	CHECK(info.kind == QUOR_PICTURE_BITMAP && info.refused);
	CHECK(strcmp(info.why, "it is not a flattened message") == 0);
	/* No info wanted, no bytes given. */
	CHECK(quor_identify_picture(vector_type, NULL, 0, NULL) == QUOR_PICTURE_NONE);
}

int main(int argc, char** argv)
{
	size_t size;
	unsigned char* icon;
	quor_picture_bytes none = {NULL, 0};
	if (argc != 2) {
		fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
		return 2;
	}
	icon = read_file(argv[1], "icons/icon03.ncif", &size);
	identify_vector_icon(icon, size);
	identify_icons_and_images();
	quor_free_picture_bytes(&none);
	quor_free_picture_bytes(NULL);
	free(icon);
	if (failures == 0)
		printf("all checks passed\n");
	return failures == 0 ? 0 : 1;
}
