#include "RowOpRunner.h"

CRowOpRunner::CRowOpRunner(const CRowOpDef& definition, PixelFormat dest, PixelFormat source)
{
    m_rows.dest.format = dest;
    m_rows.source.format = source;
    BindClone(definition);
}

CRowOpRunner::~CRowOpRunner()
{
    m_op.Reset();
    delete m_clone;
}

void CRowOpRunner::BindClone(const CRowOpDef& definition)
{
    m_clone = definition.Clone();
    m_op.Bind(m_clone, m_rows, KERNEL_PREFERRED);
}

void CRowOpRunner::RunRow(int32_t count, void* dest, const void* source)
{
    m_rows.dest.count = count;
    m_rows.dest.pixels = static_cast<BYTE*>(dest);
    m_rows.source.count = count;
    m_rows.source.pixels = static_cast<BYTE*>(const_cast<void*>(source));
    m_op.Run(&m_rows);
}
