#include "HairlineSource.h"

#include <new>

CHairlineSource* CHairlineSource::Create(VSegmentSource* input, bool ownInput)
{
    if (!input)
        return nullptr;
    CHairlineSource* source = new (std::nothrow) CHairlineSource();
    if (!source)
        return nullptr;
    source->AttachInputUncounted(input, ownInput);
    input->Rewind();
    return source;
}
