# Capturing about 100 MB of a program's output as one value.
import subprocess

out = subprocess.run(["sh", "-c", "yes 123456789 | head -c 100000000"],
                     capture_output=True, text=True, check=True).stdout
