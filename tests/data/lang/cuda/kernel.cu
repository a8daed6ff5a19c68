// tallyfox: type=2601 total=16 code=10 comment=6 mixed=2 blank=2
#include <cstdio>

/* Adds two vectors.

   One thread per element. */
__global__ void add(const float* a, const float* b, float* c, int n) {
    int i = blockIdx.x * blockDim.x + threadIdx.x; // index
    if (i < n) c[i] = a[i] / b[i];
}

int main() {
    printf("done // \"ok\"\n"); /* report */
    char q = '\'';
    return 0;
}
