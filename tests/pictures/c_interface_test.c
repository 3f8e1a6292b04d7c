/* quor_pictures.h used from C through the shared library alone: every call
 * of the header, on a vector icon of the fixtures and on pictures made here.
 * Prints each failed check and exits nonzero when one failed.
 *   pictures_c_test DATA_DIR */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <quor_pictures.h>

/* Checks the library's calls from plain C on one vector icon read from disk and on small buffers
   built in place. A failed CHECK adds to this counter and the run goes on, so one run reports all
   the failures it reaches. The main function reads the icon, lends it to the three groups of
   checks, frees it, and turns the counter into exit code 0 or 1. Exit code 2 means that the checks
   did not start, because of a wrong call or an unreadable file. */
static int failures;

/* The do-while makes the macro one statement, so it takes a semicolon and fits after an unbraced
   if. It does not return on failure: lines after a failed check still run and must cope with that. */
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

/* Leaves the process with code 2 when the file can't be read, so the caller gets a usable buffer
   and need not test it. The caller frees it. No NUL is added after the bytes, so they must be used
   with their size. */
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
	/* For a refused picture the return value and info.kind differ: the call returns
	   QUOR_PICTURE_NONE, while the kind says what the bytes looked like. */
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
	/* GIF stores its size low byte first, so 0x30 0 and 0x10 0 are 48 and 16. The call passes
	   sizeof minus one to leave out the literal's own NUL. */
	static const unsigned char gif[] = "GIF89a\x30\0\x10\0";
	quor_picture_info info;
	/* A palette icon is one byte a pixel without a header: 32 * 32 = 1024 bytes and 16 * 16 = 256.
	   One byte less is no picture at all, rather than a refused one, as nothing else marks it as
	   an icon. */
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

static void draw_and_write(const unsigned char* icon, size_t size)
{
	static unsigned char mini[256];
	/* Sized for the largest drawing here, 128x128. Smaller ones use only its beginning, so their
	   last pixel is found from their own width and height: pixel 799 for 40x20. */
	static uint8_t rgba[128 * 128 * 4];
	quor_picture_report report;
	quor_picture_bytes bytes;
	int i, painted = 0;
	CHECK(quor_draw_picture(vector_type, icon, size, 128, 128, rgba, &report) == 0);
	CHECK(report.error[0] == '\0' && report.warning[0] == '\0');
	for (i = 0; i < 128 * 128; i++)
		painted += rgba[4 * i + 3] != 0;
	/* The bounds are loose on purpose of the check: something was painted, yet not the whole
	   canvas. Exact pixels are compared elsewhere. */
	CHECK(painted > 1000 && painted < 128 * 128);
	CHECK(quor_draw_picture(vector_type, icon, size, 0, 128, rgba, &report) == -1);
	CHECK(strstr(report.error, "is not one of 1 to 4096") != NULL);
	CHECK(quor_draw_picture(vector_type, icon, size - 1, 16, 16, rgba, &report) == -1);
	CHECK(strstr(report.error, "ends inside shape 2") != NULL);
	/* A mini icon of index 255 everywhere is transparent at any size. */
	memset(mini, 255, sizeof mini);
	CHECK(quor_draw_picture(mini_icon_type, mini, sizeof mini, 40, 20, rgba, NULL) == 0);
	CHECK(rgba[3] == 0 && rgba[(40 * 20 - 1) * 4 + 3] == 0);

	CHECK(quor_picture_png(vector_type, icon, size, 48, &bytes, &report) == 0);
	CHECK(bytes.size > 8 && memcmp(bytes.data, "\x89PNG", 4) == 0);
	/* Each successful call hands over a buffer that must be released before the struct is used
	   again. Releasing also resets both fields, so a second release would find nothing. */
	quor_free_picture_bytes(&bytes);
	CHECK(bytes.data == NULL && bytes.size == 0);
	CHECK(quor_picture_png(mini_icon_type, mini, sizeof mini, 0, &bytes, &report) == 0);
	/* Byte 25 follows the 8 of signature, 8 of chunk length and name, 8 of width and height, and 1
	   of bit depth. */
	CHECK(bytes.size > 8 && bytes.data[25] == 3); /* colour type 3: indexed */
	quor_free_picture_bytes(&bytes);
	CHECK(quor_picture_png(0x43535452, "text", 5, 64, &bytes, &report) == -1);
	CHECK(strcmp(report.error, "it is no picture") == 0 && bytes.data == NULL);

	CHECK(quor_vector_icon_svg(icon, size, 64, &bytes, &report) == 0);
	/* The text has a NUL after its last byte that size does not count. The search with strstr on
	   the next line depends on it. */
	CHECK(bytes.size > 100 && bytes.data[bytes.size] == '\0');
	CHECK(strstr((const char*)bytes.data, "viewBox=\"0 0 64 64\"") != NULL);
	quor_free_picture_bytes(&bytes);
	CHECK(quor_vector_icon_svg(mini, sizeof mini, 64, &bytes, &report) == -1);
	CHECK(strcmp(report.error, "it does not begin with \"ncif\"") == 0);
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
	draw_and_write(icon, size);
	quor_free_picture_bytes(&none);
	quor_free_picture_bytes(NULL);
	free(icon);
	if (failures == 0)
		printf("all checks passed\n");
	return failures == 0 ? 0 : 1;
}
