import sys

from vexorin_dask import main

sys.exit(main())
