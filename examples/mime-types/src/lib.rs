//! A table built from a data file by a build script: the media type of a
//! file name's extension, whatever its ASCII case.

include!(concat!(env!("OUT_DIR"), "/mime_types.rs"));

/// The media type of `file_name`'s extension, if the table knows it.
pub fn media_type(file_name: &str) -> Option<&'static str> {
    let (_, extension) = file_name.rsplit_once('.')?;
    MIME_TYPES.get(extension).copied()
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn every_line_of_the_data_file_is_found() {
        let data = include_str!("../mime-types.txt");
        let lines: Vec<(&str, &str)> = data
            .lines()
            .filter(|line| !line.starts_with('#'))
            .map(|line| line.split_once('\t').unwrap())
            .collect();
        assert_eq!(MIME_TYPES.len(), lines.len());
        for (extension, media_type) in lines {
            assert_eq!(MIME_TYPES.get(extension), Some(&media_type), "{extension}");
            let upper = extension.to_ascii_uppercase();
            assert_eq!(MIME_TYPES.get(upper.as_str()), Some(&media_type), "{upper}");
        }
    }

    #[test]
    fn file_names_find_their_extension() {
        assert_eq!(media_type("index.html"), Some("text/html"));
        assert_eq!(media_type("Photo.JPG"), Some("image/jpeg"));
        assert_eq!(media_type("archive.tar.gz"), Some("application/gzip"));
        assert_eq!(media_type("notes"), None);
        assert_eq!(media_type("script.py"), None);
    }
}
