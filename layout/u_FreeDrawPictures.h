#pragma once
// The picture source of the free drawings (interface side): decodes picture
// files with the platform's bitmaps (BMP, PNG, JPEG) and keeps each decoded
// picture by its path and the file's modification time, so a page drawn
// again does not decode again, and a changed file is read anew. At most 64
// pictures and 256 MB of pixels are kept. A Windows
// path that does not open is tried once more with its backslashes as
// separators.

// Installs the source for every free drawing (SetFreePictureSource).
void InstallFreePictureSource();
// Forgets the decoded pictures (tests).
void ClearFreePictureCache();
