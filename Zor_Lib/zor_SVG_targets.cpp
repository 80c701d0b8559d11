// The adapters whose targets are platform objects (bitmap, PDF document).
#include "Zor_Lib/zor_SVG.h"

#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"

plat::Canvas* TBitmap_Canvas::GetCanvas() { return &m_bitmap->GetCanvas(); }

plat::Canvas* TPDF_Canvas::GetCanvas() { return m_document->PageCanvas(); }
