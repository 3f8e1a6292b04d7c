/*
 * Numbers the resources with enum constants; R_SaveIcon follows R_OpenIcon as 601.
 */
#ifndef NOTES_IDS_H
#define NOTES_IDS_H

enum {
	R_OpenIcon = 600,
	R_SaveIcon,
	R_ToolbarBitmap = 700
};

#endif
