// A program that shows the display tests' dialog modally, on whatever
// display its environment names, and prints the dialog's answer: it installs
// nothing itself, so its windows reach the display the way every program's
// do.
#include "../X11TestDialog.h"

#include <cstdio>

int main()
{
    x11test::CTestDialog dialog(true);
    const INT_PTR answer = dialog.DoModal();
    std::printf("answer %d\n", int(answer));
    return 0;
}
