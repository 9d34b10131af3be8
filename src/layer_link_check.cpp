// An empty program: one per layer is linked with every object of that layer.
int main()
{
    return 0;
}
