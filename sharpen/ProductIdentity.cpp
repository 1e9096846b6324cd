#include "ProductIdentity.h"

namespace
{
// The one identity of the process, the product's own until the application
// installs its values.
CProductIdentity& Identity()
{
    static CProductIdentity identity{"Orbryn Zent", "2.3"};
    return identity;
}
} // namespace

const CProductIdentity& GetProductIdentity()
{
    return Identity();
}

void SetProductIdentity(const CProductIdentity& identity)
{
    Identity() = identity;
}
