// A plug-in with one entry point, loaded by the module tests.
extern "C" __attribute__((visibility("default"))) int Prova(int x)
{
    return 2 * x + 1;
}
