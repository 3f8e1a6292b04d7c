/* Tells what an installed picture library makes of a mini icon's bytes. */
#include <stdio.h>

#include <quor_pictures.h>

int main(void)
{
	static unsigned char icon[256];
	quor_picture_info info;
	if (quor_identify_picture(0x4D49434E, icon, sizeof icon, &info) != QUOR_PICTURE_ICON)
		return 1;
	printf("mini icon %dx%d\n", (int)info.width, (int)info.height);
	return 0;
}
