#include "image/memory_image.h"

namespace kolbrix {

int HighestPresent(const ImageCells& image, int start, int floor)
{
    int i = start;
    while (i > floor && !IsPresent(image, i))
        --i;
    return i;
}

MemoryImage::MemoryImage()
{
    ClearHexImage();
    ChipImage = HexImage;
}

void MemoryImage::ClearHexImage() { HexImage.fill(AbsentMark); }

bool MemoryImage::AnyDataPresent(int lastDataAddress) const
{
    for (int i = 0; i <= lastDataAddress; ++i)
        if (IsPresent(HexImage, kEepromAddress + i))
            return true;
    return false;
}

}  // namespace kolbrix
