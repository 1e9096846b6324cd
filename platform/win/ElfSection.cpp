#include "ElfSection.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
class CFile
{
  public:
    explicit CFile(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~CFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    bool Size(uint64_t& size) const
    {
        struct stat st;
        if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        size = static_cast<uint64_t>(st.st_size);
        return true;
    }
    // Reads exactly n bytes at `offset`.
    bool ReadAt(uint64_t offset, void* out, size_t n) const
    {
        size_t done = 0;
        while (done < n)
        {
            const ssize_t got = pread(m_fd, static_cast<char*>(out) + done, n - done, offset + done);
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

  private:
    int m_fd;
};

bool Fits(uint64_t offset, uint64_t size, uint64_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}
} // namespace

bool HasElfMagic(const void* data, size_t size)
{
    return size >= SELFMAG && std::memcmp(data, ELFMAG, SELFMAG) == 0;
}

ElfSectionResult ReadElfSection(const std::string& posixPath, const std::string& sectionName,
                                std::vector<BYTE>& bytes)
{
    bytes.clear();
    CFile file(posixPath);
    uint64_t fileSize;
    if (!file.IsOpen() || !file.Size(fileSize))
        return ElfSectionResult::ReadFailed;
    Elf64_Ehdr header;
    if (fileSize < sizeof(header))
        return fileSize >= SELFMAG ? ElfSectionResult::Malformed : ElfSectionResult::NotElf;
    if (!file.ReadAt(0, &header, sizeof(header)))
        return ElfSectionResult::ReadFailed;
    if (!HasElfMagic(header.e_ident, sizeof(header.e_ident)))
        return ElfSectionResult::NotElf;
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr))
        return ElfSectionResult::Malformed;
    if (header.e_shoff == 0)
        return ElfSectionResult::Missing;

    // Section 0 holds the real count and string-table index when they do not
    // fit their header fields.
    Elf64_Shdr first;
    if (!Fits(header.e_shoff, sizeof(first), fileSize))
        return ElfSectionResult::Malformed;
    if (!file.ReadAt(header.e_shoff, &first, sizeof(first)))
        return ElfSectionResult::ReadFailed;
    const uint64_t count = header.e_shnum ? header.e_shnum : first.sh_size;
    const uint64_t namesIndex = header.e_shstrndx == SHN_XINDEX ? first.sh_link : header.e_shstrndx;
    if (count == 0 || count > fileSize / sizeof(Elf64_Shdr) ||
        !Fits(header.e_shoff, count * sizeof(Elf64_Shdr), fileSize) || namesIndex >= count)
        return ElfSectionResult::Malformed;

    std::vector<Elf64_Shdr> sections(count);
    if (!file.ReadAt(header.e_shoff, sections.data(), count * sizeof(Elf64_Shdr)))
        return ElfSectionResult::ReadFailed;
    const Elf64_Shdr& namesSection = sections[namesIndex];
    if (namesSection.sh_type != SHT_STRTAB || !Fits(namesSection.sh_offset, namesSection.sh_size, fileSize))
        return ElfSectionResult::Malformed;
    std::string names(namesSection.sh_size, '\0');
    if (!file.ReadAt(namesSection.sh_offset, names.data(), names.size()))
        return ElfSectionResult::ReadFailed;

    for (const Elf64_Shdr& section : sections)
    {
        if (section.sh_name >= names.size())
            continue;
        const char* name = names.c_str() + section.sh_name;
        if (sectionName != name)
            continue;
        if (section.sh_type == SHT_NOBITS)
            return ElfSectionResult::Missing;
        if (section.sh_type != SHT_PROGBITS || !Fits(section.sh_offset, section.sh_size, fileSize))
            return ElfSectionResult::Malformed;
        bytes.resize(section.sh_size);
        if (!file.ReadAt(section.sh_offset, bytes.data(), bytes.size()))
        {
            bytes.clear();
            return ElfSectionResult::ReadFailed;
        }
        return ElfSectionResult::Found;
    }
    return ElfSectionResult::Missing;
}
} // namespace platform
