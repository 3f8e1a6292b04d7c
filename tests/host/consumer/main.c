/* Prints the interface version of the libquor it was linked with. */
#include <stdio.h>

#include <quor.h>

int main(void)
{
	printf("interface %d\n", (int)quor_get_version());
	return 0;
}
