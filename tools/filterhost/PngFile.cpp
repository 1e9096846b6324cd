#include "PngFile.h"

#include "OutputFile.h"
#include "PngImageData.h"

bool WritePng(const std::string& path, const CPngImage& image, std::string& error)
{
    COutputFile output;
    if (!output.Open(path, error))
        return false;
    if (!WritePngStream(output.Stream(), image, error, WritePngImageData))
    {
        output.Discard();
        return false;
    }
    return output.Commit(error);
}
